#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/SourceTimeline.h"
#include "Platform/Media/SpanReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MediaTestSupport;

namespace {

// Reading a file through finds a join where the video's times start again, or jump further
// ahead than any pause in one recording, whatever a sampling of the file found before:
// recordings joined end to end fail the reading instead of ending the export where the first
// one ends, or losing the frames where the two overlap, also where the second starts a frame
// and a half back, or in a program stream whose packets carry the times of only some frames.
// One recording reads to its end from wherever reading starts, also where frames are shown out
// of their decoding order and the packets carry their showing times alone, at 5 frames a second
// too, or after a seek, where libav guesses the first packets' times.
TEST(SpanReader, ReadingThroughFindsWhereTheTimesStartAgain)
{
    QTemporaryDir dir;
    const QString a = makeRecording(dir.filePath("a.ts"), 0, 2);
    const QString b = makeRecording(dir.filePath("b.ts"), 0, 2);
    const QString showingTimesAlone = makeRecording(dir.filePath("pts.ts"), 0, 2);
    ASSERT_GT(dropDecodeTimes(showingTimesAlone), 20);
    const QString programStream = makeClip(dir.filePath("ps.vob"),
        { "-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=4", "-f", "lavfi", "-i", "sine=duration=4",
            "-c:v", "mpeg2video", "-b:v", "2M", "-g", "12", "-bf", "2", "-c:a", "mp2", "-f", "vob" });
    const QString c = makeRecording(dir.filePath("c.ts"), 10, 2);
    const QString slow = makeShowingTimesAloneClip(dir.filePath("slow.ts"), 10, 5, 3);
    const struct {
        const char* name;
        QString clip;
        double from;
        bool joined;
    } rows[] = {
        { "one recording", a, 0, false },
        { "two joined", joinFiles(dir.filePath("ab.ts"), { a, b }), 0, true },
        { "two joined, read from inside the first", joinFiles(dir.filePath("ab2.ts"), { a, b }), 1.3, true },
        { "two joined, the second shown from 0.1 s before the first's end",
            joinFiles(dir.filePath("overlap.ts"), { c, makeRecording(dir.filePath("d.ts"), 11.9, 2) }), 0, true },
        { "two joined, the second shown from a frame and a half before the first's end",
            joinFiles(dir.filePath("overlap2.ts"), { c, makeRecording(dir.filePath("d2.ts"), 11.94, 2) }), 0, true },
        { "two joined, the second 52 minutes ahead",
            joinFiles(dir.filePath("ab52.ts"), { a, makeRecording(dir.filePath("b52.ts"), 52 * 60, 2) }), 0, true },
        { "showing times alone", showingTimesAlone, 0, false },
        { "showing times alone, read from inside", showingTimesAlone, 1.3, false },
        { "a program stream read from inside", programStream, 0.83, false },
        { "a program stream read from further inside", programStream, 2.1, false },
        { "two program streams joined, the second shown from 0.3 s before the first's end",
            joinFiles(dir.filePath("ef.vob"),
                { makeMpeg2Recording(dir.filePath("e.vob"), 10, 6),
                    makeMpeg2Recording(dir.filePath("f.vob"), 15.7, 6) }),
            0, true },
        { "showing times alone, three B-frames at 5 frames a second", slow, 0, false },
        { "showing times alone, three B-frames at 5 frames a second, read from inside", slow, 4.3, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto timeline = std::make_unique<SourceTimeline>(std::make_unique<MediaInput>(row.clip));
        const int video = 0;
        ASSERT_EQ(timeline->input().context()->streams[video]->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
        SpanReader reader(std::move(timeline), video);
        try {
            ASSERT_TRUE(reader.start(row.from));
            int packets = 0;
            while (reader.next())
                ++packets;
            EXPECT_FALSE(row.joined) << "read " << packets << " packets through";
        } catch (const MediaError& e) {
            EXPECT_TRUE(row.joined) << e.what();
            EXPECT_EQ(e.kind(), MediaError::Kind::joinedRecordings) << e.what();
        }
    }
}

} // namespace
