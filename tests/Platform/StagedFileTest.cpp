/*
 * Tests StagedFile against an empty temporary folder that the fixture makes for each test and
 * deletes with it. Data is written to temporaryPath() in the same folder as the wanted name, and
 * publish() returns the name the file ends up under: the wanted one, or the first free "_N" form
 * of it, which candidate() builds. A StagedFile destroyed without publish() leaves no entry. A
 * name that is too long, or a missing folder, throws std::system_error from the constructor before
 * any file exists.
 */
#include "Platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <system_error>

#include <unistd.h>

namespace {

class StagedFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        // Hidden entries are included so that a dot-named temporary left behind would show up, and
        // the list is sorted by name so that it can be compared directly.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // ASSERT_TRUE inside a void helper returns only from the helper: a failed open is recorded as
    // a failure, and the test then goes on.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened reads as an empty array, so a missing file and an empty one
        // compare alike.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

TEST_F(StagedFileTest, AppearsUnderItsNameOnlyWhenPublished)
{
    StagedFile file(path("video.mp4"));
    EXPECT_EQ(QFileInfo(file.temporaryPath()).absolutePath(), m_dir.path());
    EXPECT_FALSE(QFileInfo::exists(path("video.mp4")));
    write(file.temporaryPath(), "whole video");
    EXPECT_EQ(file.publish(), path("video.mp4"));
    EXPECT_EQ(read(path("video.mp4")), QByteArray("whole video"));
    // Only the final name is left: the temporary file is gone once publish() has returned.
    EXPECT_EQ(entries(), QStringList { "video.mp4" });
}

TEST_F(StagedFileTest, NeverReplacesAFileTakingTheNextFreeSuffix)
{
    write(path("video.mp4"), "first");
    write(path("video_2.mp4"), "second");
    {
        StagedFile file(path("video.mp4"));
        write(file.temporaryPath(), "third");
        // Both video.mp4 and video_2.mp4 are taken, so the suffix goes on to _3, and neither
        // earlier file is touched.
        EXPECT_EQ(file.publish(), path("video_3.mp4"));
    }
    EXPECT_EQ(read(path("video.mp4")), QByteArray("first"));
    EXPECT_EQ(read(path("video_2.mp4")), QByteArray("second"));
    EXPECT_EQ(read(path("video_3.mp4")), QByteArray("third"));
    // The suffix goes before the last dot only: "a.b.mov" with 2 becomes "a.b_2.mov", and a name
    // without a dot gets it at the end.
    EXPECT_EQ(StagedFile::candidate(path("a.b.mov"), 2), path("a.b_2.mov"));
    EXPECT_EQ(StagedFile::candidate(path("plain"), 4), path("plain_4"));
}

TEST_F(StagedFileTest, UnpublishedLeavesNothing)
{
    {
        StagedFile file(path("video.mp4"));
        write(file.temporaryPath(), "half a video");
    }
    EXPECT_TRUE(entries().isEmpty());
}

// The temporary name is as short whatever the final one is: a name of the file system's
// full length works, a longer one fails before anything is made.
TEST_F(StagedFileTest, NameLengthUpToTheFileSystemsLimit)
{
    // 251 letters plus ".mp4" make 255 characters; the next name below has 252 + 4 = 256.
    const QString longest = QString(251, QLatin1Char('x')) + QStringLiteral(".mp4");
    {
        StagedFile file(path(longest));
        EXPECT_LT(QFileInfo(file.temporaryPath()).fileName().size(), 40);
        EXPECT_EQ(file.publish(), path(longest));
    }
    try {
        StagedFile file(path(QString(252, QLatin1Char('x')) + QStringLiteral(".mp4")));
        ADD_FAILURE() << "a 256-byte name was accepted";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::filename_too_long);
    }
    try {
        StagedFile file(path("no/such/folder/video.mp4"));
        ADD_FAILURE() << "made a file in a missing folder";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(e.what()).find("video.mp4"), std::string::npos) << e.what();
    }
    // Only the name published in the first block is left; both constructors that threw made
    // nothing.
    EXPECT_EQ(entries(), QStringList { longest });
}

// The name the file will be published under, "_2" included when the name is taken, must
// fit the file system: one that would not fails when the file is made, before any work,
// and leaves nothing.
TEST_F(StagedFileTest, TheNameItWillGetIsCheckedAgainstTheLimitFirst)
{
    // The limit is asked of this folder's own file system instead of being assumed.
    const long nameMax = ::pathconf(QFile::encodeName(m_dir.path()).constData(), _PC_NAME_MAX);
    // More than 8 keeps row.length - 4 above zero for every row, the shortest being nameMax - 3.
    ASSERT_GT(nameMax, 8);
    const struct {
        long length; // of the wanted name, ".mp4" included
        bool taken;
        bool fits;
    } rows[] = {
        { nameMax - 2, false, true },
        { nameMax, false, true },
        { nameMax + 1, false, false },
        { nameMax - 3, true, true },
        { nameMax - 2, true, true }, // "_2" makes it exactly the limit
        { nameMax - 1, true, false },
        { nameMax, true, false },
    };
    // For a taken name, publishing adds "_2": nameMax - 2 becomes exactly nameMax and fits, and
    // nameMax - 1 becomes nameMax + 1 and must throw.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.length << (row.taken ? " taken" : " free"));
        const QString name = QString(row.length - 4, QLatin1Char('x')) + QStringLiteral(".mp4");
        if (row.taken)
            write(path(name), "earlier");
        try {
            StagedFile file(path(name));
            EXPECT_TRUE(row.fits) << "accepted";
            write(file.temporaryPath(), "video");
            EXPECT_EQ(file.publish(), row.taken ? StagedFile::candidate(path(name), 2) : path(name));
        } catch (const std::system_error& e) {
            EXPECT_FALSE(row.fits) << e.what();
            EXPECT_EQ(e.code(), std::errc::filename_too_long);
            // On failure, the earlier file made for a taken name is all that remains.
            EXPECT_EQ(entries(), row.taken ? QStringList { name } : QStringList {});
        }
        // The folder is emptied between rows so that one row's files cannot make the next row's
        // name taken.
        for (const QString& entry : entries())
            QFile::remove(path(entry));
    }
}

} // namespace
