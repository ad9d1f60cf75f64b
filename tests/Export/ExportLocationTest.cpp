#include "Export/ExportLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ExportLocation, FileNameFromTheLocalDateAndTime)
{
    const QDateTime at(QDate(2024, 3, 7), QTime(9, 5, 2));
    EXPECT_EQ(ExportLocation::fileName(ExportFormat::h264, at), QStringLiteral("scoreboard_2024-03-07_09-05-02.mp4"));
    EXPECT_EQ(ExportLocation::fileName(ExportFormat::hevc, at), QStringLiteral("scoreboard_2024-03-07_09-05-02.mp4"));
    EXPECT_EQ(ExportLocation::fileName(ExportFormat::prores, at), QStringLiteral("scoreboard_2024-03-07_09-05-02.mov"));
}

// The place is shown without touching the disk; the folder is made only for an export
// that starts, and when it cannot be, the file goes to the temporary folder.
TEST(ExportLocation, DownloadsFolderIsMadeOnlyWhenAnExportStarts)
{
    QTemporaryDir home;
    const QString downloads = home.filePath("Downloads");
    EXPECT_EQ(ExportLocation::folderFor(downloads), downloads);
    EXPECT_EQ(ExportLocation::folderFor(QString()), QDir::cleanPath(QDir::tempPath()));
    EXPECT_FALSE(QFileInfo::exists(downloads));

    const QString video = downloads + QStringLiteral("/scoreboard.mp4");
    EXPECT_EQ(ExportLocation::prepared(video), video);
    EXPECT_TRUE(QFileInfo(downloads).isDir());
    EXPECT_FALSE(QFileInfo::exists(video)); // the folder only: the engine writes the file

    // A file where the folder should be: it cannot be made.
    QFile blocker(home.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(ExportLocation::prepared(home.filePath("blocked/Downloads/scoreboard.mp4")),
        QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/scoreboard.mp4"));
}

TEST(ExportLocation, ShownPathReplacesOnlyALeadingHomeFolder)
{
    struct Case {
        const char* path;
        const char* home;
        const char* shown;
    };
    const Case cases[] = {
        { "/home/x/Downloads/scoreboard.mp4", "/home/x", "~/Downloads/scoreboard.mp4" },
        { "/home/x/Downloads/scoreboard.mp4", "/home/x/", "~/Downloads/scoreboard.mp4" },
        { "/home/xy/Downloads/scoreboard.mp4", "/home/x", "/home/xy/Downloads/scoreboard.mp4" },
        { "/tmp/home/x/scoreboard.mp4", "/home/x", "/tmp/home/x/scoreboard.mp4" },
        { "/home/x/a/home/x/b.mp4", "/home/x", "~/a/home/x/b.mp4" },
        { "/tmp/scoreboard.mp4", "/", "/tmp/scoreboard.mp4" },
        { "/tmp/scoreboard.mp4", "", "/tmp/scoreboard.mp4" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ExportLocation::shownPath(QString::fromUtf8(c.path), QString::fromUtf8(c.home)), QString::fromUtf8(c.shown))
            << c.path << " with home " << c.home;
}

} // namespace
