#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/SourceTimeline.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

using namespace MediaTestSupport;

namespace {

// The first video packet that ffprobe reads after seeking as players do, to the last place
// to read from at or before `seconds` from the file's start, which is at `origin` on its
// clock. ffprobe seeks so only to times from zero on: none before.
std::optional<VideoPacket> firstPacketAfterSeek(const QString& path, double origin, double seconds)
{
    if (origin + seconds < 0)
        return std::nullopt;
    const QList<QByteArray> fields = runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-read_intervals", QString::number(origin + seconds, 'f', 6) + "%+#1", "-select_streams",
            "v:0", "-show_entries", "packet=pts_time,dts_time,flags", "-of", "csv=p=0", path })
                                         .trimmed()
                                         .split(',');
    if (fields.size() < 3)
        return std::nullopt;
    return VideoPacket { fields[0].toDouble() - origin, fields[1].toDouble() - origin, fields[2].contains('K') };
}

class SourceTimelineTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The frame on screen at a time is the last one begun by then, the same instant counting as
// begun: at a frame's start, just after it, half way, a little before the next one, and the
// same instant as the next one's start (that one). It lasts until the next one starts, the
// last one for its packet's duration. Reading for it starts at the latest keyframe shown by
// then, as a seek by time to its keyframeSeek reads first (ffprobe's own seek).
TEST_F(SourceTimelineTest, FindsTheFrameOnScreenAtATime)
{
    const QStringList bFrames { "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-bf", "2", "-pix_fmt",
        "yuv420p", "-f", "mpegts" };
    const struct {
        QString clip;
        bool everyTarget; // else a frame's start and the next one's: each lookup there is slower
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
        const auto frameAt = [&](double seconds) { return timeline.frameAt(info.video->streamIndex, seconds); };
        std::map<double, std::optional<VideoPacket>> seeks; // by time, as ffprobe made them
        const double origin = startTime(clip);
        const VideoPacket lastPacket = *std::max_element(packets.begin(), packets.end(),
            [](const VideoPacket& a, const VideoPacket& b) { return a.shown < b.shown; });
        for (size_t i = 0; i < starts.size(); ++i) {
            const bool last = i + 1 == starts.size();
            const double next = last ? starts[i] + lastPacket.duration : starts[i + 1];
            std::vector<std::pair<double, size_t>> targets { { starts[i], i }, { next - 0.002, i } };
            if (!last)
                targets.push_back({ next - MediaTime::kSameInstant / 2, i + 1 });
            if (row.everyTarget)
                targets.insert(targets.end(), { { starts[i] + 0.0004, i }, { (starts[i] + next) / 2, i } });
            for (const auto& [at, shown] : targets) {
                const std::optional<FrameTime> found = frameAt(at);
                ASSERT_TRUE(found) << at;
                EXPECT_NEAR(found->start, starts[shown], 1e-6) << at; // ffprobe prints microseconds
                if (shown != i)
                    continue;
                EXPECT_NEAR(found->end, next, 1e-6) << at;
                // A seek to the keyframe's time reads first the latest keyframe shown by then.
                std::optional<double> keyframe;
                for (const VideoPacket& packet : packets)
                    if (packet.keyframe && packet.shown <= at + MediaTime::kSameInstant)
                        keyframe = packet.decoded;
                ASSERT_TRUE(keyframe);
                auto [seek, fresh] = seeks.try_emplace(found->keyframeSeek);
                if (fresh)
                    seek->second = firstPacketAfterSeek(clip, origin, found->keyframeSeek + 1e-4);
                if (origin + found->keyframeSeek < 0)
                    continue; // before zero, on a wrapped clock, ffprobe seeks forward
                ASSERT_TRUE(seek->second) << at;
                EXPECT_TRUE(seek->second->keyframe) << at;
                EXPECT_NEAR(seek->second->decoded, *keyframe, 1e-6) << at;
            }
        }
        EXPECT_FALSE(frameAt(starts[0] - 0.01)) << "before the first frame";
        EXPECT_FALSE(frameAt(std::nan(""))) << "no time at all";
    }
}

} // namespace
