/*
 * Pins the fixed tables of the export's types: preset names, order and target sizes, and format
 * names, extensions, container and encoder names. It also checks the error texts, the sheet
 * model's starting state and progress signal, and the cancel token's rules. Tables are walked in
 * the order allCases declares. The token tests show that cancel and claimFile exclude each other,
 * with the first call winning. A stop function given at construction counts as a cancel once the
 * token checks it, unless the file was already claimed.
 */
#include "Export/ExportCancelToken.h"
#include "Export/ExportError.h"
#include "Export/ExportFormat.h"
#include "Export/ExportPreset.h"
#include "Export/Sheet/ExportSheetModel.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportPreset, RawValuesAndSizes)
{
    struct Case {
        ExportPreset preset;
        const char* raw;
        std::optional<QSizeF> size;
    };
    const Case cases[] = {
        { ExportPreset::original, "Original", std::nullopt },
        { ExportPreset::youtube4k, "YouTube 4K", QSizeF(3840, 2160) },
        { ExportPreset::twitter1080p, "Twitter / X  1080p", QSizeF(1920, 1080) },
        { ExportPreset::instagram916, "Instagram 9:16", QSizeF(1080, 1920) },
    };
    // Checking the count first keeps the index into allCases in range and ties its order to the
    // table's.
    ASSERT_EQ(allCases<ExportPreset>().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(allCases<ExportPreset>()[i], c.preset);
        EXPECT_EQ(rawValue(c.preset), QString::fromUtf8(c.raw));
        // fromRaw must invert rawValue exactly, and Original has no target size (nullopt).
        EXPECT_EQ(fromRaw<ExportPreset>(QString::fromUtf8(c.raw)), c.preset);
        EXPECT_EQ(targetSize(c.preset), c.size) << c.raw;
    }
    // The Twitter raw text has two blanks before 1080p, and matching is exact.
    EXPECT_EQ(fromRaw<ExportPreset>(QStringLiteral("Twitter / X 1080p")), std::nullopt); // one blank
}

TEST(ExportFormat, ContainersAndCodecs)
{
    struct Case {
        ExportFormat format;
        const char* raw;
        const char* extension;
        const char* container;
        const char* encoder;
    };
    const Case cases[] = {
        { ExportFormat::h264, "H.264 (MP4)", "mp4", "mp4", "libx264" },
        { ExportFormat::hevc, "H.265 HEVC (MP4)", "mp4", "mp4", "libx265" },
        { ExportFormat::prores, "ProRes 422 (MOV)", "mov", "mov", "prores_ks" },
    };
    // The same count check ensures every format has a row, and ProRes is the only one in a mov
    // container.
    ASSERT_EQ(allCases<ExportFormat>().size(), std::size(cases));
    for (const Case& c : cases) {
        EXPECT_EQ(rawValue(c.format), QString::fromUtf8(c.raw));
        EXPECT_EQ(fromRaw<ExportFormat>(QString::fromUtf8(c.raw)), c.format);
        EXPECT_EQ(fileExtension(c.format), QString::fromUtf8(c.extension));
        // containerName and encoderName return C strings, so STREQ compares their contents, not
        // pointers.
        EXPECT_STREQ(containerName(c.format), c.container);
        EXPECT_STREQ(encoderName(c.format), c.encoder);
    }
}

TEST(ExportError, Texts)
{
    // An empty detail still keeps the "Export failed: " prefix with its trailing blank.
    EXPECT_EQ(ExportError::exportFailed(QString()).errorDescription(), QStringLiteral("Export failed: "));
    EXPECT_EQ(ExportError::exportFailed(QStringLiteral("Cannot add video input.")).errorDescription(),
        QStringLiteral("Export failed: Cannot add video input."));
    // what() carries the same text as errorDescription.
    EXPECT_STREQ(ExportError::exportFailed(QStringLiteral("x")).what(), "Export failed: x");
    EXPECT_EQ(ExportError::noVideoTrack().errorDescription(), QStringLiteral("The video file has no video track."));
    // kind() lets callers tell errors apart without comparing texts.
    EXPECT_EQ(ExportError::noVideoTrack().kind(), ExportError::Kind::noVideoTrack);
}

TEST(ExportJobState, NewModelAndToken)
{
    ExportSheetModel model;
    // A new model starts idle at zero progress, with neither an error message nor an output URL.
    EXPECT_EQ(model.phase(), ExportSheetModel::Phase::idle);
    EXPECT_EQ(model.progress(), 0.0);
    EXPECT_FALSE(model.errorMsg());
    EXPECT_FALSE(model.outputURL());

    int announced = 0;
    QObject::connect(&model, &ExportSheetModel::progressChanged, [&] { ++announced; });
    // Writing the same value twice emits progressChanged twice, so a listener cannot take the
    // signal to mean the value changed.
    model.setProgress(0.5);
    model.setProgress(0.5);
    EXPECT_EQ(announced, 2); // every write is announced

    ExportCancelToken token;
    EXPECT_FALSE(token.cancelled());
    token.cancel();
    EXPECT_TRUE(token.cancelled());
    EXPECT_FALSE(ExportCancelToken().cancelled()); // a new export gets a new, uncancelled token
}

// Cancelling and claiming the finished file decide against each other: whichever comes
// first holds, and the other says it lost.
TEST(ExportCancelToken, CancelAndClaimExcludeEachOther)
{
    // cancel returns whether the cancel holds, and once it holds claimFile fails.
    ExportCancelToken cancelledFirst;
    EXPECT_TRUE(cancelledFirst.cancel());
    EXPECT_FALSE(cancelledFirst.claimFile()); // the file must be removed
    EXPECT_TRUE(cancelledFirst.cancelled());
    EXPECT_TRUE(cancelledFirst.cancel()); // cancelling twice is still a cancel

    // Once the file is claimed, cancel returns false and cancelled stays false.
    ExportCancelToken claimedFirst;
    EXPECT_TRUE(claimedFirst.claimFile());
    EXPECT_FALSE(claimedFirst.cancel()); // too late: the file is being put in place
    EXPECT_FALSE(claimedFirst.cancelled());
    EXPECT_TRUE(claimedFirst.claimed());

    // Following an outside stop (a caught signal): cancelled once it is seen, unless the
    // file was claimed before.
    bool stop = false;
    // The function is consulted when the token is checked, so claimFile sees stop set and fails,
    // and cancelled then reports true.
    ExportCancelToken following([&] { return stop; });
    EXPECT_FALSE(following.cancelled());
    stop = true;
    EXPECT_FALSE(following.claimFile());
    EXPECT_TRUE(following.cancelled());
    stop = false;
    // The file is claimed while stop is still false, so setting stop later cannot turn the token
    // into a cancel.
    ExportCancelToken claimedBeforeTheStop([&] { return stop; });
    EXPECT_TRUE(claimedBeforeTheStop.claimFile());
    stop = true;
    EXPECT_FALSE(claimedBeforeTheStop.cancelled());
}

} // namespace
