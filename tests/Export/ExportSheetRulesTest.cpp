/*
 * Checks the rules behind the export sheet's rows: the default choices, the template label, the
 * trimmed-duration text, the save path, the watermark row, progress rounding and the written-file
 * summary. Each test calls free functions from ExportSheetRules or ExportLocation with fixed
 * inputs and compares their results with expected strings. ScopedHome provides a home folder whose
 * Downloads folder starts out absent, so paths shown with "~" are predictable.
 */
#include "ScopedHome.h"

#include "Export/ExportLocation.h"
#include "Export/Sheet/ExportSheetRules.h"
#include "Models/AppState.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ExportSheetRules;

TEST(ExportSheetRules, EveryPresentationStartsWithH264AndOriginal)
{
    // A default-constructed Choices is the starting state, and the raw values are the texts the
    // pickers show.
    const Choices choices;
    EXPECT_EQ(choices.format, ExportFormat::h264);
    EXPECT_EQ(choices.preset, ExportPreset::original);
    EXPECT_EQ(rawValue(choices.format), QStringLiteral("H.264 (MP4)"));
    EXPECT_EQ(rawValue(choices.preset), QStringLiteral("Original"));
}

TEST(ExportSheetRules, TemplateNameOrADash)
{
    // With no template chosen the row shows an em dash, not an empty string.
    EXPECT_EQ(templateName(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(templateName(TemplateID::classic), displayName(TemplateID::classic));
    EXPECT_FALSE(displayName(TemplateID::classic).isEmpty());
}

TEST(ExportSheetRules, DurationIsTheTrimmedRange)
{
    // NaN stands for a video duration not yet known, and the last case expects it shown as 0:00,
    // the same as a zero duration.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double trimStart;
        std::optional<double> trimEnd;
        double videoDuration;
        const char* shown;
    } cases[] = {
        { 10, std::nullopt, 95, "1:25" }, // to the end of the video
        { 0, 3725, 4000, "1:02:05" }, // the trim end, not the video's
        { 5, 20.9, 95, "0:15" }, // the fraction is dropped
        { 100, std::nullopt, 95, "0:00" }, // a start after the end
        { 0, std::nullopt, 0, "0:00" }, // no video yet
        { 0, std::nullopt, nan, "0:00" },
    };
    // Worked example: start 10 with no trim end on a 95 s video gives 95 − 10 = 85 s, shown as
    // 1:25. Hours appear only for long spans, so 3725 s shows as 1:02:05.
    for (const auto& c : cases)
        EXPECT_EQ(durationString(c.trimStart, c.trimEnd, c.videoDuration), QString::fromUtf8(c.shown))
            << c.trimStart << " to " << c.trimEnd.value_or(-1) << " of " << c.videoDuration;

    // The AppState overload reads the same three values from the state. Setting trimEnd to 40
    // narrows 10–95 to 10–40, which is 30 s.
    AppState state;
    state.setVideoDuration(95);
    state.setTrimStart(10);
    EXPECT_EQ(durationString(state), QStringLiteral("1:25"));
    state.setTrimEnd(40);
    EXPECT_EQ(durationString(state), QStringLiteral("0:30"));
}

// The "Save to" row: under the home folder the path starts with "~", the Downloads folder
// is made when missing, and the extension follows the format.
TEST(ExportSheetRules, OutputPathInTheDownloadsFolderWithTheFormatsExtension)
{
    const ScopedHome home;
    // Downloads must be absent at this point so the later check can show that building the path
    // creates no folder.
    ASSERT_FALSE(QFileInfo::exists(home.downloads()));
    // The time is passed in rather than read from the clock, so the expected file name with its
    // date and dashed time is fixed.
    const QDateTime at(QDate(2024, 3, 7), QTime(9, 5, 2));
    const auto outputPath = [](ExportFormat format, const QDateTime& now) {
        return ExportLocation::shownPath(ExportLocation::outputURL(format, now));
    };
    EXPECT_EQ(outputPath(ExportFormat::h264, at), QStringLiteral("~/Downloads/scoreboard_2024-03-07_09-05-02.mp4"));
    EXPECT_FALSE(QFileInfo::exists(home.downloads())); // showing the place makes no folder
    // HEVC shares H.264's .mp4 extension, and only ProRes switches to .mov.
    EXPECT_EQ(outputPath(ExportFormat::hevc, at), QStringLiteral("~/Downloads/scoreboard_2024-03-07_09-05-02.mp4"));
    EXPECT_EQ(outputPath(ExportFormat::prores, at), QStringLiteral("~/Downloads/scoreboard_2024-03-07_09-05-02.mov"));
}

TEST(ExportSheetRules, WatermarkRowFollowsTheChosenImage)
{
    // The row is compared as a whole: with no image it reads "Add logo…", and both boolean fields
    // turn true once a file URL is chosen.
    EXPECT_EQ(watermarkRow(std::nullopt), (WatermarkRow { false, QStringLiteral("Add logo…"), false }));
    EXPECT_EQ(watermarkRow(QUrl::fromLocalFile(QStringLiteral("/pictures/logo.png"))),
        (WatermarkRow { true, QStringLiteral("Change…"), true }));
}

TEST(ExportSheetRules, PercentageAsAWholeNumber)
{
    // text is the label and bar the integer for the progress bar, and each case checks that the
    // two agree.
    const struct {
        double progress;
        const char* text;
        int bar;
    } cases[] = {
        { 0, "0%", 0 },
        { 0.5, "50%", 50 },
        { 1.0, "100%", 100 },
        { 0.125, "12%", 12 }, // an exact half rounds to even, as printf does
        { 0.135, "14%", 14 },
        { 0.126, "13%", 13 },
        { 0.004, "0%", 0 },
        { 0.95, "95%", 95 },
        { 0.999, "100%", 100 },
    };
    // 0.125 gives 12.5, which lands on 12, while 0.126 gives 13 and 0.999 rounds up to 100.
    for (const auto& c : cases) {
        EXPECT_EQ(percentText(c.progress), QString::fromUtf8(c.text)) << c.progress;
        EXPECT_EQ(percent(c.progress), c.bar) << c.progress;
    }
    // A NaN progress must give 0 for the bar rather than an arbitrary integer.
    EXPECT_EQ(percent(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(ExportSheetRules, WrittenFileNamesTheFileAndShowsWhereItIs)
{
    const ScopedHome home;
    // No path means no summary, so writtenFile returns an empty optional.
    EXPECT_FALSE(writtenFile(std::nullopt));
    // A path under the home folder is shown with "~", while the name keeps its "_2" suffix as
    // given.
    EXPECT_EQ(writtenFile(home.path() + QStringLiteral("/Downloads/scoreboard_2024-03-07_09-05-02_2.mp4")),
        (WrittenFile { QStringLiteral("scoreboard_2024-03-07_09-05-02_2.mp4"),
            QStringLiteral("~/Downloads/scoreboard_2024-03-07_09-05-02_2.mp4") }));
    // Outside the home folder the shown path is the full path, unchanged.
    EXPECT_EQ(writtenFile(QStringLiteral("/tmp/scoreboard.mov")),
        (WrittenFile { QStringLiteral("scoreboard.mov"), QStringLiteral("/tmp/scoreboard.mov") }));
}

} // namespace
