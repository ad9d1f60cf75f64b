// What a probed video makes of the metadata the state keeps, or why it fails.

#include "Models/VideoMetadata.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Used as durations below: neither is accepted, and like zero and negative each ends in
// couldNotReadDuration.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(VideoMetadata, ProbeResultsBecomeTheMetadataOrAFailure)
{
    // Builds the MediaInfo a successful probe gives from a duration and an optional video stream,
    // and every other field keeps its default.
    const auto media = [](std::optional<double> duration, std::optional<VideoStreamInfo> video) {
        MediaInfo info;
        info.duration = duration;
        info.video = video;
        return info;
    };
    VideoStreamInfo landscape;
    landscape.width = 1920;
    landscape.height = 1080;
    VideoStreamInfo portrait = landscape;
    // One quarter turn swaps the shown width and height, so 1920 x 1080 is expected as 1080 x
    // 1920, while two turns (below) leave them as stored.
    portrait.quarterTurns = 1;
    VideoStreamInfo upsideDown = landscape;
    upsideDown.quarterTurns = 2;
    VideoStreamInfo hdv; // 16:9 stored in 1440 x 1080 pixels of aspect 4:3
    hdv.width = 1440;
    hdv.height = 1080;
    // The shown width is the stored width times the pixel aspect, 1440 * 4 / 3 = 1920, so the
    // expected size is 1920 x 1080.
    hdv.pixelAspectNum = 4;
    hdv.pixelAspectDen = 3;
    VideoStreamInfo hdvUpright = hdv;
    // Three quarter turns apply after the aspect, so 1920 x 1080 becomes 1080 x 1920.
    hdvUpright.quarterTurns = 3;
    // Probes that failed with a reason: each expected Failure pairs couldNotReadMetadata with that
    // reason, either the container name or the cause key.
    VideoMetadata::ProbeResult refused;
    refused.refusedContainer = QStringLiteral("flv");
    VideoMetadata::ProbeResult joined;
    joined.cause = L10nKey::recordingsJoined;
    VideoMetadata::ProbeResult damaged;
    damaged.cause = L10nKey::fileStartUnreadable;
    // A bare key in outcome converts to a Failure. Durations must be positive and finite, with 0.4
    // seconds accepted, and a missing video stream gives 0 x 0 rather than a failure.
    const struct {
        const char* name;
        VideoMetadata::ProbeResult probe;
        std::variant<VideoMetadata, VideoMetadata::Failure> outcome;
    } rows[] = {
        { "unreadable", std::nullopt, L10nKey::couldNotReadMetadata },
        { "a container not read", refused,
            VideoMetadata::Failure(L10nKey::couldNotReadMetadata, QStringLiteral("flv")) },
        { "recordings joined end to end", joined,
            VideoMetadata::Failure(L10nKey::couldNotReadMetadata, L10nKey::recordingsJoined) },
        { "a start that cannot be read", damaged,
            VideoMetadata::Failure(L10nKey::couldNotReadMetadata, L10nKey::fileStartUnreadable) },
        { "no duration", media(std::nullopt, landscape), L10nKey::couldNotReadDuration },
        { "zero", media(0.0, landscape), L10nKey::couldNotReadDuration },
        { "negative", media(-1.0, landscape), L10nKey::couldNotReadDuration },
        { "not a number", media(kNaN, landscape), L10nKey::couldNotReadDuration },
        { "infinite", media(kInfinity, landscape), L10nKey::couldNotReadDuration },
        { "landscape", media(90.5, landscape), VideoMetadata { 90.5, 1920, 1080 } },
        { "short", media(0.4, landscape), VideoMetadata { 0.4, 1920, 1080 } },
        { "portrait phone", media(12.0, portrait), VideoMetadata { 12.0, 1080, 1920 } },
        { "upside down", media(12.0, upsideDown), VideoMetadata { 12.0, 1920, 1080 } },
        { "non-square pixels: as shown", media(5.0, hdv), VideoMetadata { 5.0, 1920, 1080 } },
        { "non-square pixels, turned", media(5.0, hdvUpright), VideoMetadata { 5.0, 1080, 1920 } },
        { "audio only", media(30.0, std::nullopt), VideoMetadata { 30.0, 0, 0 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The whole variant is compared, so a failure where metadata is expected, or the reverse,
        // fails the row, and SCOPED_TRACE names that row.
        EXPECT_EQ(VideoMetadata::evaluate(row.probe), row.outcome);
    }
}

} // namespace
