#include "Platform/HandWrittenPng.h"

#include "Platform/ImageFile.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ImageFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ImageFileTest, ReadsPicturesInTheFormatsAsked)
{
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("a.png")));
    ASSERT_TRUE(red.save(path("a.jpg")));
    ASSERT_TRUE(red.save(path("a.bmp")));
    ASSERT_TRUE(QFile::copy(path("a.png"), path("png-named.jpg")));

    const QList<QByteArray> pngOrJpeg { "png", "jpg" };
    EXPECT_EQ(ImageFile::read(path("a.png"), pngOrJpeg).size(), QSize(8, 4));
    EXPECT_EQ(ImageFile::read(path("a.jpg"), pngOrJpeg).size(), QSize(8, 4));
    EXPECT_EQ(ImageFile::read(path("png-named.jpg"), pngOrJpeg).size(), QSize(8, 4)); // by content, not name
    EXPECT_TRUE(ImageFile::read(path("a.bmp"), pngOrJpeg).isNull()); // other formats are not asked for
    EXPECT_EQ(ImageFile::read(path("a.bmp")).size(), QSize(8, 4)); // unless any format will do
}

// A picture shown small is decoded at that size, never whole: with the decoders' allocation
// limit far below the whole picture, it is still read when asked for small.
TEST_F(ImageFileTest, ReadsAPictureAtTheSizeItIsShown)
{
    QImage picture(1200, 600, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(path("large.png")));
    ASSERT_TRUE(picture.save(path("large.jpg")));
    ASSERT_FALSE(ImageFile::read(path("large.png")).isNull()); // sets the program's own limit first
    QImageReader::setAllocationLimit(1);
    const struct {
        const char* file;
        std::optional<ImageFile::Fit> fit;
        QSize expected; // 0 x 0: not read
    } rows[] = {
        { "large.png", std::nullopt, QSize(0, 0) }, // whole: past the limit
        { "large.png", ImageFile::Fit { QSize(44, 44) }, QSize(44, 22) }, // within the box
        { "large.png", ImageFile::Fit { QSize(44, 44), Qt::KeepAspectRatioByExpanding }, QSize(88, 44) }, // covering it
        { "large.jpg", ImageFile::Fit { QSize(44, 44) }, QSize(44, 22) },
        { "large.png", ImageFile::Fit { QSize(4000, 4000) }, QSize(0, 0) }, // never enlarged: whole
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QImage image = ImageFile::read(path(row.file), {}, nullptr, row.fit);
        EXPECT_EQ(image.size(), row.expected);
    }
    QImageReader::setAllocationLimit(ImageFile::kAllocationLimitMiB);
}

// What a chosen file may turn out to be: each gives no image at once, with a reason. (The
// kinds of path a user file may be are UserFile's cases.)
TEST_F(ImageFileTest, RefusesWhatIsNoPlainImageFile)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    QFile huge(path("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(ImageFile::kMaxBytes + 1)); // sparse: takes no room
    huge.close();
    QFile text(path("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A picture whose header claims 60000 x 60000 pixels: beyond the allocation limit.
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(path("giant.png")));
    QFile giant(path("giant.png"));
    ASSERT_TRUE(giant.open(QIODevice::ReadWrite));
    QByteArray bytes = giant.readAll();
    const char size[8] = { 0, 0, char(0xEA), 0x60, 0, 0, char(0xEA), 0x60 };
    bytes.replace(16, 8, QByteArray(size, 8)); // the IHDR width and height, then its checksum
    const quint32 crc = HandWrittenPng::crc32(bytes.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
    giant.seek(0);
    giant.write(bytes);
    giant.close();

    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        { path("pipe.png"), "not a regular file" },
        { path("huge.png"), "larger than 64 MiB" },
        { path("notes.png"), "" },
        { path("giant.png"), "" },
    };
    for (const Case& c : cases) {
        QString reason;
        EXPECT_TRUE(ImageFile::read(c.path, {}, &reason).isNull()) << c.path.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << c.path.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason)))
            << c.path.toStdString() << ": " << reason.toStdString();
    }
}

} // namespace
