#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/SourceTimeline.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

using namespace MediaTestSupport;

namespace {

class SourceTimelineTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The targets around a frame that starts at `start`, the next one at `next`, and the frame on
// screen at each as an offset from this one: its start, just after it, half way, a little before
// the next one, and the same instant as the next one's start (that one).
std::vector<std::pair<double, size_t>> targetsAround(double start, double next, bool everyTarget)
{
    std::vector<std::pair<double, size_t>> targets { { start, 0 }, { next - 0.002, 0 }, { next - 0.0005, 1 } };
    if (everyTarget)
        targets.insert(targets.end(), { { start + 0.0004, 0 }, { (start + next) / 2, 0 } });
    return targets;
}

// The frame on screen at a time is the last one begun by then, the same instant counting as
// begun. It lasts until the next one starts, the last one for its packet's duration.
TEST_F(SourceTimelineTest, FindsTheFrameOnScreenAtATime)
{
    const QStringList bFrames { "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-bf", "2", "-pix_fmt",
        "yuv420p", "-f", "mpegts" };
    const struct {
        QString clip;
        bool everyTarget; // else fewer: each lookup in a transport stream is slower
    } rows[] = {
        { makeTestClip(path("even.mp4"), "160x120", 2, 25, true), true },
        { makeUnevenClip(path("uneven.mp4"), 2), true },
        { makeNumberedClip(path("bframes.ts"), 3, 25, bFrames), false },
        { makeNumberedClip(path("wrap.ts"), 3, 25, QStringList { "-output_ts_offset", "95440" } + bFrames), false },
    };
    for (const auto& row : rows) {
        const QString& clip = row.clip;
        SCOPED_TRACE(clip.toStdString());
        const std::vector<VideoPacket> packets = videoPackets(clip);
        const std::vector<double> starts = frameTimes(clip);
        ASSERT_GE(starts.size(), 48u);
        SourceTimeline timeline(std::make_unique<MediaInput>(clip));
        const MediaInfo info = MediaProbe::describe(timeline.input());
        ASSERT_TRUE(info.video);
        const VideoPacket lastPacket = *std::max_element(packets.begin(), packets.end(),
            [](const VideoPacket& a, const VideoPacket& b) { return a.shown < b.shown; });
        for (size_t i = 0; i < starts.size(); ++i) {
            const bool last = i + 1 == starts.size();
            const double next = last ? starts[i] + lastPacket.duration : starts[i + 1];
            for (const auto& [at, later] : targetsAround(starts[i], next, row.everyTarget)) {
                if (last && later)
                    continue;
                const std::optional<FrameTime> found = timeline.frameAt(info.video->streamIndex, at);
                ASSERT_TRUE(found) << at;
                EXPECT_NEAR(found->start, starts[i + later], 1e-6) << at; // ffprobe prints microseconds
                if (!later) {
                    EXPECT_NEAR(found->end, next, 1e-6) << at;
                }
            }
        }
        EXPECT_FALSE(timeline.frameAt(info.video->streamIndex, starts[0] - 0.01)) << "before the first frame";
        EXPECT_FALSE(timeline.frameAt(info.video->streamIndex, std::nan(""))) << "no time at all";
    }
}

} // namespace
