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

TEST(ExportLocation, DownloadsFolderIsMadeWhenMissingElseTheTemporaryFolder)
{
    QTemporaryDir home;
    const QString downloads = home.filePath("Downloads");
    EXPECT_EQ(ExportLocation::folderFor(downloads), downloads);
    EXPECT_TRUE(QFileInfo(downloads).isDir());

    // A file where the folder should be: it cannot be made.
    QFile blocker(home.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(ExportLocation::folderFor(home.filePath("blocked/Downloads")), QDir::cleanPath(QDir::tempPath()));
    EXPECT_EQ(ExportLocation::folderFor(QString()), QDir::cleanPath(QDir::tempPath()));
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
