#include "Platform/UserFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr qint64 kCap = 1 << 20;

// What a chosen path may turn out to be: a regular file up to the cap is read whole, and
// anything else gives a reason at once (a pipe without a writer included).
TEST(UserFile, ReadsRegularFilesUpToTheCapOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    const auto sized = [&](const char* name, qint64 size, const QByteArray& content = {}) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        EXPECT_TRUE(file.resize(size)); // sparse: takes no room
    };
    sized("text", 5, "a,b\n!");
    sized("at the cap", kCap);
    sized("over the cap", kCap + 1);
    sized("empty", 0);

    struct Case {
        QString path;
        std::optional<qint64> size; // read: its size; none: refused
        const char* reason;
    };
    const Case cases[] = {
        { path("text"), 5, "" },
        { path("at the cap"), kCap, "" },
        { path("empty"), 0, "" },
        { path("over the cap"), std::nullopt, "The file is larger than 1 MiB." },
        { path("pipe"), std::nullopt, "The path is not a regular file." },
        { dir.path(), std::nullopt, "The path is not a regular file." },
        { QStringLiteral("/dev/zero"), std::nullopt, "The path is not a regular file." },
        { path("missing"), std::nullopt, "No such file or directory" },
        { QString(), std::nullopt, "No such file or directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString reason;
        const std::optional<QByteArray> bytes = UserFile::read(c.path, kCap, &reason);
        ASSERT_EQ(bytes.has_value(), c.size.has_value());
        if (bytes) {
            EXPECT_EQ(bytes->size(), *c.size);
        }
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
    EXPECT_EQ(UserFile::read(path("text"), kCap), QByteArray("a,b\n!"));
}

} // namespace
