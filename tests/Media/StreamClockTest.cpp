#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/StreamClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace MediaTestSupport;

namespace {

// Every video packet's time by the clock, in showing order.
std::vector<double> clockTimes(const QString& path)
{
    const MediaInput input(path);
    const int video = MediaProbe::describe(input).video->streamIndex;
    const StreamClock clock(input, video);
    std::vector<double> times;
    PacketPtr packet = makePacket();
    while (av_read_frame(input.context(), packet.get()) >= 0) {
        if (packet->stream_index == video && packet->pts != AV_NOPTS_VALUE) {
            times.push_back(clock.seconds(packet->pts));
            // A time and back gives the same tick.
            EXPECT_EQ(clock.ticksAt(times.back()), packet->pts) << times.back();
        }
        av_packet_unref(packet.get());
    }
    std::sort(times.begin(), times.end());
    return times;
}

// Times are measured from the container's start as ffprobe prints them, in transport streams
// whose 33-bit clock wraps mid-file (the demuxer runs it on) and whose start is no whole
// number of microseconds.
TEST(StreamClock, MeasuresFromTheContainersStartAcrossAWrap)
{
    QTemporaryDir dir;
    const QStringList picture { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=6", "-c:v", "libx264",
        "-preset", "ultrafast", "-bf", "2", "-g", "25" };
    struct Case {
        const char* name;
        const char* offset;
    };
    // The first wraps 2.3 s in: 2^33 ticks of 1/90000 s are 95443.7 s.
    for (const Case c : { Case { "wrap.ts", "95440" }, Case { "odd.ts", "1.0000444" } }) {
        SCOPED_TRACE(c.name);
        const QString clip
            = makeClip(dir.filePath(c.name), picture + QStringList { "-output_ts_offset", c.offset, "-f", "mpegts" });
        const std::vector<double> expected = frameTimes(clip);
        const std::vector<double> times = clockTimes(clip);
        ASSERT_EQ(times.size(), 150u);
        ASSERT_EQ(expected.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(times[i], expected[i], 1e-6) << i; // ffprobe prints microseconds
            EXPECT_NEAR(times[i], i / 25.0, 1e-4) << i; // one continuous run, no jump at the wrap
        }
    }
}

} // namespace
