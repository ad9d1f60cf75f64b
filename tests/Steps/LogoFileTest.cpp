// The logo's thumbnail comes from a file the user picked: read only when it is a regular
// file of bounded size, without blocking.

#include "Steps/Step2_MatchConfig/LogoFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(LogoFile, ReadsPicturesAndRefusesWhatIsNoRegularPictureFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };

    QImage wide(400, 100, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    ASSERT_TRUE(wide.save(path("wide.png")));
    QImage small(20, 30, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(path("small.jpg")));
    // A JPEG under a PNG name: the content decides.
    ASSERT_TRUE(QFile::copy(path("small.jpg"), path("misnamed.png")));
    QFile text(path("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QFile huge(path("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(LogoFile::kMaxBytes + 1)); // sparse
    huge.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));

    const struct {
        const char* name;
        QSize size; // 0 x 0: no picture
    } rows[] = {
        { "wide.png", { 132, 33 } }, // scaled down to fit
        { "small.jpg", { 20, 30 } }, // never up
        { "misnamed.png", { 20, 30 } },
        { "notes.png", { 0, 0 } },
        { "huge.png", { 0, 0 } },
        { "pipe.png", { 0, 0 } }, // no writer: a blocking open would wait for ever
        { "folder.png", { 0, 0 } },
        { "missing.png", { 0, 0 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QElapsedTimer clock;
        clock.start();
        const QImage image = LogoFile::readThumbnail(path(row.name), 132);
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(image.size(), row.size);
    }
    EXPECT_TRUE(LogoFile::readThumbnail(QString(), 132).isNull());
}

} // namespace
