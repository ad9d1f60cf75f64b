/*
 * Tests UserFile::read and UserFile::write on real files in temporary folders. read returns the
 * bytes only for a regular file no larger than the cap, and otherwise returns nullopt and sets the
 * reason text. write replaces the file whole, follows a symbolic link to its target and keeps the
 * target's permissions. A failed write on a full, read-only or unwritable folder reports the
 * system's message and leaves the old file and the folder listing unchanged. Full and read-only
 * folders need a small tmpfs from FileSystemConditions; rows where it cannot be mounted are
 * gathered and reported as a skip at the end.
 */
#include "FileSystemConditions.h"

#include "Platform/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace {

// 1 << 20 = 1048576 bytes, the 1 MiB named in the over-the-cap reason.
constexpr qint64 kCap = 1 << 20;

// What a chosen path may turn out to be: a regular file up to the cap is read whole, and
// anything else gives a reason at once (a pipe without a writer included).
TEST(UserFile, ReadsRegularFilesUpToTheCapOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    // The content is written first and the file is then resized, so the cap files hold zero bytes
    // with lengths of exactly kCap and kCap + 1, one byte either side of the limit.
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
        // Starts empty: a read that succeeds must leave it empty, since those cases expect "".
        QString reason;
        const std::optional<QByteArray> bytes = UserFile::read(c.path, kCap, &reason);
        ASSERT_EQ(bytes.has_value(), c.size.has_value());
        if (bytes) {
            EXPECT_EQ(bytes->size(), *c.size);
        }
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
    // The reason argument can be left out, and the bytes still come back.
    EXPECT_EQ(UserFile::read(path("text"), kCap), QByteArray("a,b\n!"));
}

// A save replaces the file whole, keeping its permissions; through a link, the file linked to.
TEST(UserFile, SavesByReplacingTheFileWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("match.tvp"));
    QString error;
    ASSERT_TRUE(UserFile::write(file, "first", &error)) << error.toStdString();
    EXPECT_EQ(UserFile::read(file, kCap), QByteArray("first"));
    // The permissions are changed after the first save, so the check below shows that the second
    // save kept them rather than setting its own.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString link = dir.filePath(QStringLiteral("link.tvp"));
    ASSERT_TRUE(QFile::link(file, link));

    ASSERT_TRUE(UserFile::write(link, "second, longer", &error)) << error.toStdString();
    EXPECT_EQ(UserFile::read(file, kCap), QByteArray("second, longer"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // Exactly these two names: no temporary or backup file remains beside the saved one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList { QStringLiteral("link.tvp"), QStringLiteral("match.tvp") }));
}

// A save that cannot be made names the system's reason and leaves the old file as it was,
// with nothing beside it.
TEST(UserFile, AFailedSaveSaysWhyAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    QStringList cannotBeMade;
    enum class Condition { full, readOnly, notPermitted };
    const struct {
        const char* name;
        Condition condition;
        const char* reason;
    } rows[] = {
        { "full", Condition::full, "No space left on device" },
        { "read-only", Condition::readOnly, "Read-only file system" },
        { "not permitted", Condition::notPermitted, "Permission denied" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = dir.filePath(QString::fromLatin1(row.name));
        std::optional<FileSystemConditions::Tmpfs> disk;
        // Only full and read-only need a separate mounted file system; not permitted uses just the
        // folder's own rights.
        if (row.condition != Condition::notPermitted) {
            disk.emplace(folder, 64 * 1024);
            if (!disk->mounted()) {
                cannotBeMade << QStringLiteral("%1: %2").arg(QString::fromLatin1(row.name), disk->reason());
                // A row whose tmpfs cannot be mounted is noted and passed over, so that the other
                // rows still run.
                continue;
            }
        }
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString old = folder + QStringLiteral("/old.tvp");
        // The old file is saved before the condition is imposed, while the folder is still
        // writable.
        ASSERT_TRUE(UserFile::write(old, "old contents"));
        if (row.condition == Condition::full) {
            ASSERT_TRUE(disk->fill());
        }
        if (row.condition == Condition::readOnly) {
            ASSERT_TRUE(disk->makeReadOnly());
        }
        // The listing is taken after the condition is set, since filling the disk may itself add
        // files; the comparison below then shows that the failed save added nothing.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);

        bool saved = true;
        QString error;
        // 16 KiB, larger than the old contents, so a filled 64 KiB disk cannot take the save.
        const auto save = [&] { saved = UserFile::write(old, QByteArray(16 * 1024, 'n'), &error); };
        if (row.condition == Condition::notPermitted)
            FileSystemConditions::withoutWriteRights(folder, save);
        else
            save();
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, QString::fromLatin1(row.reason));
        EXPECT_EQ(UserFile::read(old, kCap), QByteArray("old contents"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
    }
    // The skip comes after every row has run, so failures in the rows that ran are still reported.
    if (!cannotBeMade.isEmpty())
        GTEST_SKIP() << cannotBeMade.join(QStringLiteral("; ")).toStdString();
}

} // namespace
