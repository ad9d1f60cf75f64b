/*
 * Checks that reading a video's length and size for the editor happens on a worker and lands in
 * the AppState only for the video the state still holds. The three media files are made once for
 * the suite in one temporary directory that every test reads. Each test points the state's URL at
 * a file, calls VideoMetadataLoader::load, and then waits for the length to appear or for the
 * workers to end. The results arrive asynchronously, so every check on width, height or trim end
 * comes after such a wait; before it, the state would still hold its defaults.
 */
#include "EditorFixtures.h"
#include "Media/MediaTestSupport.h"

#include "Steps/Step4_Editor/VideoMetadataLoader.h"

#include <QTemporaryDir>

using namespace MediaTestSupport;

namespace {

class VideoMetadataLoaderTest : public EditorTest {
protected:
    // The clips are made once, before any test runs, and they must outlive every test because all
    // of them read these paths.
    static void SetUpTestSuite()
    {
        // The directory is held by pointer so that TearDownTestSuite decides when it, and the
        // files inside it, are removed.
        s_dir = new QTemporaryDir;
        s_clip = makeTestClip(s_dir->filePath(QStringLiteral("clip.mp4")), QStringLiteral("320x240"), 2);
        // The same frames are copied without re-encoding and given a 90-degree rotation tag, so
        // the loader must report the stored 320x240 as 240x320.
        s_turned = makeClip(s_dir->filePath(QStringLiteral("turned.mp4")),
            { "-i", s_clip, "-c", "copy", "-metadata:s:v:0", "rotate=90" });
        // This file is audio only: it has a length but no video stream, so its width and height
        // stay 0.
        s_sound = makeClip(s_dir->filePath(QStringLiteral("sound.m4a")),
            { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:a", "aac" });
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the clips. The pointer is cleared so a later suite
        // setup starts from nothing.
        delete s_dir;
        s_dir = nullptr;
    }

    // Waits until the state's length is set, or the wait is over.
    bool waitForLength()
    {
        // A length above 0 is the sign that a read has landed, because a state whose read wrote
        // nothing still reports 0.
        return waitFor([this] { return state.videoDuration() > 0; });
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_clip;
    static inline QString s_turned;
    static inline QString s_sound;
};

TEST_F(VideoMetadataLoaderTest, ReadsFilesOnAWorker)
{
    const struct {
        QString path;
        qint64 width, height;
    } rows[] = { { s_clip, 320, 240 }, { s_turned, 240, 320 }, { s_sound, 0, 0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        // Each row gets a fresh state, so a length left by one row cannot satisfy the next row's
        // wait.
        AppState fresh;
        const QUrl url = QUrl::fromLocalFile(row.path);
        // The state must already name this URL. AnEarlierVideosResultNeverLandsOnALaterOne shows
        // that a result read for a URL the state no longer holds is not written.
        fresh.setVideoURL(url);
        VideoMetadataLoader::load(fresh, url);
        ASSERT_TRUE(waitFor([&] { return fresh.videoDuration() > 0; }));
        EXPECT_NEAR(fresh.videoDuration(), 2.0, 0.1);
        EXPECT_EQ(fresh.videoWidth(), row.width);
        EXPECT_EQ(fresh.videoHeight(), row.height);
        EXPECT_EQ(fresh.trimEnd(), fresh.videoDuration()) << "no trim end: the whole video";
    }
}

// A trim end chosen before the length is known is 1.25 s inside a 2 s clip. It must survive the
// read; only an unset trim end takes the video's length.
TEST_F(VideoMetadataLoaderTest, KeepsATrimEndThatIsSet)
{
    const QUrl url = QUrl::fromLocalFile(s_clip);
    state.setVideoURL(url);
    state.setTrimEnd(1.25);
    VideoMetadataLoader::load(state, url);
    ASSERT_TRUE(waitForLength());
    EXPECT_EQ(state.trimEnd(), 1.25);
    EXPECT_EQ(state.videoWidth(), 320);
}

TEST_F(VideoMetadataLoaderTest, AnEarlierVideosResultNeverLandsOnALaterOne)
{
    std::vector<qint64> widths;
    // Every width written is recorded, so a late write from the first read would show up as an
    // extra 320 next to the 240.
    QObject::connect(&state, &AppState::videoWidthChanged, [&] { widths.push_back(state.videoWidth()); });
    const QUrl first = QUrl::fromLocalFile(s_clip);
    state.setVideoURL(first);
    VideoMetadataLoader::load(state, first);
    // Another video is chosen before the first one's result comes back, and read too.
    const QUrl second = QUrl::fromLocalFile(s_turned);
    state.setVideoURL(second);
    VideoMetadataLoader::load(state, second);
    ASSERT_TRUE(waitForLength());
    // The length alone does not prove the first read is over. Only once every worker has ended is
    // the recorded list of widths complete.
    ASSERT_TRUE(finishWorkers()) << "both reads have ended and handed their results over";
    EXPECT_EQ(widths, std::vector<qint64> { 240 }) << "only the second video's size was written";
    EXPECT_EQ(state.videoHeight(), 320);
}

TEST_F(VideoMetadataLoaderTest, AFileThatIsNoVideoWritesNothing)
{
    // One path does not exist and the other is a directory. Neither can be read as media, so
    // neither may write a length or a trim end.
    for (const QString& path : { s_dir->filePath(QStringLiteral("missing.mp4")), s_dir->path() }) {
        const QUrl url = QUrl::fromLocalFile(path);
        state.setVideoURL(url);
        VideoMetadataLoader::load(state, url);
    }
    ASSERT_TRUE(finishWorkers());
    EXPECT_EQ(state.videoDuration(), 0);
    EXPECT_EQ(state.trimEnd(), std::nullopt);
}

TEST_F(VideoMetadataLoaderTest, TheEditorReadsAnUnknownLengthAndKeepsItAfterLeaving)
{
    // As after opening a project: the video is known, its length and size are not.
    state.setVideoURL(QUrl::fromLocalFile(s_clip));
    {
        // The editor starts a read because the length is unknown. Tearing it down does not cancel
        // that read, so the result still lands after the controller is destroyed at the end of
        // this block.
        EditorController editor(state, &undo, fakePlayers());
        editor.setupPlayer();
        editor.teardownPlayer();
    }
    ASSERT_TRUE(waitForLength()) << "the result lands after the editor has gone";
    EXPECT_EQ(state.videoWidth(), 320);
    EXPECT_EQ(state.videoHeight(), 240);

    // A length already known is not read again.
    state.setVideoWidth(1);
    EditorController again(state, &undo, fakePlayers());
    again.setupPlayer();
    ASSERT_TRUE(finishWorkers());
    EXPECT_EQ(state.videoWidth(), 1);
}

} // namespace
