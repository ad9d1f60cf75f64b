#include "Media/MediaTestSupport.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/SourceTimeline.h"
#include "Platform/Media/SpanReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MediaTestSupport;

namespace {

// Reading a file through finds a join where the video's times start again, whatever a
// sampling of the file found before: recordings joined end to end fail the reading instead
// of ending the export where the first one ends. One recording reads to its end.
TEST(SpanReader, ReadingThroughFindsWhereTheTimesStartAgain)
{
    QTemporaryDir dir;
    const QString a = makeRecording(dir.filePath("a.ts"), 0, 2);
    const QString b = makeRecording(dir.filePath("b.ts"), 0, 2);
    const struct {
        const char* name;
        QString clip;
        double from;
        bool joined;
    } rows[] = {
        { "one recording", a, 0, false },
        { "two joined", joinFiles(dir.filePath("ab.ts"), { a, b }), 0, true },
        { "two joined, read from inside the first", joinFiles(dir.filePath("ab2.ts"), { a, b }), 1.3, true },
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
