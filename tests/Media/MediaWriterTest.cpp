#include "Media/MediaTestSupport.h"

#include "Platform/Media/FramePool.h"
#include "Platform/Media/MediaWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The encoder keeps frames back (x264 looks ahead) and gives them out only when drained at
// the end, which for a large picture takes seconds: a drain told to stop stops between
// packets; one left alone writes every frame.
TEST(MediaWriter, FlushingStopsBetweenPacketsWhenAsked)
{
    constexpr int kFrames = 30;
    QTemporaryDir dir;
    FramePool pool(AV_PIX_FMT_YUV420P, 320, 240);
    for (const bool stop : { false, true }) {
        SCOPED_TRACE(stop ? "told to stop" : "left alone");
        const QString path = dir.filePath(stop ? "stopped.mp4" : "whole.mp4");
        MediaWriter writer(path, "mp4");
        MediaWriter::VideoSettings video;
        video.width = 320;
        video.height = 240;
        video.frameRate = { 25, 1 };
        writer.addVideo(video, { 1, 25 });
        writer.writeHeader();
        for (int i = 0; i < kFrames; ++i) {
            FramePtr frame = pool.acquire();
            for (int p = 0; p < 3; ++p)
                std::memset(frame->data[p], p ? 128 : 8 * i, size_t(frame->linesize[p]) * (p ? 120 : 240));
            frame->pts = i;
            writer.encodeVideo(frame.get());
        }

        int asked = 0;
        const bool drained = writer.flushVideo([&] { return stop && ++asked > 3; });
        if (stop) {
            EXPECT_FALSE(drained);
            EXPECT_EQ(asked, 4); // three packets taken, then it stopped
            continue;
        }
        EXPECT_TRUE(drained);
        writer.finish();
        const QByteArray count = MediaTestSupport::runTool(QStringLiteral("ffprobe"),
            { "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries", "stream=nb_read_packets",
                "-of", "csv=p=0", path });
        EXPECT_EQ(count.trimmed().toInt(), kFrames);
    }
}

} // namespace
