// Reading a chosen video's metadata: on a worker, and only the load asked for last counts.

#include "Steps/Step3_VideoImport/VideoLoader.h"
#include "EventLoop.h"
#include "Media/MediaTestSupport.h"
#include "Models/AppState.h"
#include "Platform/MemorySettings.h"
#include "Platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <sys/stat.h>

namespace {

// A probe whose loads finish when the test says, in the order it says.
class HeldProbe {
public:
    VideoLoader::Probe probe()
    {
        return [this](const QString& path, const VideoMetadata::StillWanted& stillWanted) {
            auto promise = std::make_shared<QPromise<VideoMetadata::ProbeResult>>();
            promise->start();
            m_pending[path] = promise;
            m_stillWanted[path] = stillWanted;
            return promise->future();
        };
    }

    // What the load of `path` would be told, on its worker, if it asked whether its result
    // is still wanted.
    bool stillWanted(const QString& path) const { return m_stillWanted.at(path)(); }

    // Finishes the load of `path` with a clip of `seconds` (none: unreadable).
    void finish(const QString& path, std::optional<double> seconds, int width = 640, int height = 360)
    {
        auto promise = m_pending.at(path);
        m_pending.erase(path);
        VideoMetadata::ProbeResult result;
        if (seconds) {
            MediaInfo info;
            info.duration = *seconds;
            VideoStreamInfo video;
            video.width = width;
            video.height = height;
            info.video = video;
            result = info;
        }
        promise->addResult(result);
        promise->finish();
        QCoreApplication::processEvents();
    }

private:
    std::map<QString, std::shared_ptr<QPromise<VideoMetadata::ProbeResult>>> m_pending;
    std::map<QString, VideoMetadata::StillWanted> m_stillWanted;
};

QUrl file(const QString& name)
{
    return QUrl::fromLocalFile(QStringLiteral("/videos/") + name);
}

class VideoLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::install(std::make_shared<MemorySettings>()); }

    // The loads each report their failure here, tagged with the file's name.
    VideoLoader::OnFailure failureOf(const QString& name)
    {
        return [this, name](const VideoMetadata::Failure& failure) { failures.emplace_back(name, failure.key); };
    }

    AppState state;
    HeldProbe held;
    VideoLoader* loader = new VideoLoader(state, held.probe());
    QObject screen;
    std::vector<std::pair<QString, L10nKey>> failures;
};

TEST_F(VideoLoaderTest, TheStateFindsItsOwnLoader)
{
    EXPECT_EQ(&VideoLoader::of(state), loader);
    AppState other;
    VideoLoader& made = VideoLoader::of(other);
    EXPECT_EQ(made.parent(), &other);
    EXPECT_EQ(&VideoLoader::of(other), &made);
}

// Picking A, then B: B is loaded whichever finishes first, and A's late answer is dropped,
// its failure included.
TEST_F(VideoLoaderTest, TheLoadAskedForLastWinsWhateverOrderTheyFinishIn)
{
    for (const bool latestFirst : { true, false }) {
        SCOPED_TRACE(latestFirst ? "B finishes first" : "A finishes first");
        const QString a = QStringLiteral("/videos/a%1.mp4").arg(latestFirst);
        const QString b = QStringLiteral("/videos/b%1.mp4").arg(latestFirst);
        loader->load(QUrl::fromLocalFile(a), &screen, failureOf(a));
        loader->load(QUrl::fromLocalFile(b), &screen, failureOf(b));
        EXPECT_NE(state.videoURL(), QUrl::fromLocalFile(a));
        // A may stop reading: its result will not be used.
        EXPECT_FALSE(held.stillWanted(a));
        EXPECT_TRUE(held.stillWanted(b));
        if (latestFirst) {
            held.finish(b, 20.0, 1280, 720);
            held.finish(a, std::nullopt);
        } else {
            held.finish(a, 10.0);
            EXPECT_NE(state.videoURL(), QUrl::fromLocalFile(a));
            held.finish(b, 20.0, 1280, 720);
        }
        EXPECT_EQ(state.videoURL(), QUrl::fromLocalFile(b));
        EXPECT_EQ(state.videoDuration(), 20.0);
        EXPECT_EQ(state.videoWidth(), 1280);
        EXPECT_EQ(state.videoHeight(), 720);
        EXPECT_TRUE(failures.empty());
    }
}

// A new video resets the trim range and nothing else: markers, playhead, set-up stay.
TEST_F(VideoLoaderTest, ALoadedVideoResetsTheTrimAndKeepsTheRest)
{
    Marker marker;
    marker.id = QUuid::createUuid();
    marker.startTime = 4;
    state.setMarkers({ marker });
    state.setCurrentTime(12.5);
    state.setTrimStart(3);
    state.setTrimEnd(8.0);
    state.setStep(3);
    loader->load(file(QStringLiteral("b.mov")), &screen, failureOf(QStringLiteral("b")));
    held.finish(QStringLiteral("/videos/b.mov"), 30.0);
    EXPECT_EQ(state.trimStart(), 0);
    EXPECT_EQ(state.trimEnd(), std::nullopt);
    EXPECT_EQ(state.markers().size(), 1u);
    EXPECT_EQ(state.currentTime(), 12.5);
    EXPECT_EQ(state.step(), 3);
}

// After "Start over" (or "New Session", or an opened project) nothing read for the old
// match lands in the new one, and the loads still reading may stop; so may those of a
// loader that is gone (the window closed).
TEST_F(VideoLoaderTest, AResetDropsEveryLoadStillRunning)
{
    loader->load(file(QStringLiteral("a.mp4")), &screen, failureOf(QStringLiteral("a")));
    loader->load(file(QStringLiteral("b.mp4")), &screen, failureOf(QStringLiteral("b")));
    state.reset();
    EXPECT_FALSE(held.stillWanted(QStringLiteral("/videos/b.mp4")));
    held.finish(QStringLiteral("/videos/b.mp4"), 20.0);
    held.finish(QStringLiteral("/videos/a.mp4"), std::nullopt);
    EXPECT_EQ(state.videoURL(), std::nullopt);
    EXPECT_EQ(state.videoDuration(), 0);
    EXPECT_TRUE(failures.empty());

    // A load asked for after the reset counts again.
    loader->load(file(QStringLiteral("c.mp4")), &screen, failureOf(QStringLiteral("c")));
    held.finish(QStringLiteral("/videos/c.mp4"), 5.0);
    EXPECT_EQ(state.videoURL(), file(QStringLiteral("c.mp4")));

    loader->load(file(QStringLiteral("d.mp4")), &screen, failureOf(QStringLiteral("d")));
    EXPECT_TRUE(held.stillWanted(QStringLiteral("/videos/d.mp4")));
    delete loader;
    EXPECT_FALSE(held.stillWanted(QStringLiteral("/videos/d.mp4")));
}

// A failure keeps the video loaded before; it is told to the screen that asked, if that
// screen is still there. Leaving the step does not stop a load.
TEST_F(VideoLoaderTest, FailuresKeepTheVideoAndReachOnlyALiveScreen)
{
    loader->load(file(QStringLiteral("a.mp4")), &screen, failureOf(QStringLiteral("a")));
    held.finish(QStringLiteral("/videos/a.mp4"), 10.0);
    loader->load(file(QStringLiteral("bad.mp4")), &screen, failureOf(QStringLiteral("bad")));
    held.finish(QStringLiteral("/videos/bad.mp4"), 0.0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], std::make_pair(QStringLiteral("bad"), L10nKey::couldNotReadDuration));
    EXPECT_EQ(state.videoURL(), file(QStringLiteral("a.mp4")));
    EXPECT_EQ(state.videoDuration(), 10.0);

    auto gone = std::make_unique<QObject>();
    loader->load(file(QStringLiteral("x.mp4")), gone.get(), failureOf(QStringLiteral("x")));
    loader->load(file(QStringLiteral("y.mp4")), gone.get(), failureOf(QStringLiteral("y")));
    gone.reset();
    held.finish(QStringLiteral("/videos/x.mp4"), 3.0);
    held.finish(QStringLiteral("/videos/y.mp4"), std::nullopt);
    EXPECT_EQ(failures.size(), 1u);
    auto back = std::make_unique<QObject>();
    loader->load(file(QStringLiteral("z.mp4")), back.get(), failureOf(QStringLiteral("z")));
    back.reset();
    held.finish(QStringLiteral("/videos/z.mp4"), 7.0);
    EXPECT_EQ(state.videoURL(), file(QStringLiteral("z.mp4")));
}

// The real probe, on files made here: a clip, an audio file, a rotated phone clip, what
// cameras write beside MP4 (DV, MPEG program streams, MXF), a file that is no media, named
// so, one in a container not read, which is named, camcorder recordings joined end to end,
// which are refused as such, a camera file whose start is lost, named so, and a pipe, named
// so, which must not hang the worker.
TEST_F(VideoLoaderTest, TheMediaProbeReadsRealFilesOnAWorker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using MediaTestSupport::makeClip;
    const QString clip = MediaTestSupport::makeTestClip(dir.filePath(QStringLiteral("clip.mp4")), "320x240", 1.2);
    const QString sound = makeClip(dir.filePath(QStringLiteral("sound.wav")),
        { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=2" });
    // A phone clip: stored landscape, shown upright through its rotation tag.
    const QString stored
        = MediaTestSupport::makeTestClip(dir.filePath(QStringLiteral("stored.mp4")), "192x108", 1, 10, false);
    const QString portrait = makeClip(
        dir.filePath(QStringLiteral("portrait.mp4")), { "-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90" });
    const QString text = dir.filePath(QStringLiteral("notes.mp4"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a video");
    notes.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const auto camera = [&](const char* name) { return MediaTestSupport::makeCameraClip(dir.filePath(name)); };
    const QString joined = MediaTestSupport::joinFiles(dir.filePath(QStringLiteral("joined.mts")),
        { MediaTestSupport::makeRecording(dir.filePath(QStringLiteral("a.ts"))),
            MediaTestSupport::makeRecording(dir.filePath(QStringLiteral("b.ts"))) });
    // A camera file whose first 500 kB are lost.
    const QString lostStart = makeClip(dir.filePath(QStringLiteral("lost.mxf")),
        { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-b:v", "4M", "-c:v", "mpeg2video" });
    ASSERT_TRUE(MediaTestSupport::damageStart(lostStart, 500000));

    AppState real;
    VideoLoader& probing = VideoLoader::of(real);
    using Failure = VideoMetadata::Failure;
    const struct {
        QString path;
        std::optional<Failure> failure;
        qint64 width;
        qint64 height;
    } rows[] = {
        { clip, std::nullopt, 320, 240 },
        { sound, std::nullopt, 0, 0 },
        { portrait, std::nullopt, 108, 192 },
        { camera("tape.dv"), std::nullopt, 768, 576 },
        { camera("clip.mpg"), std::nullopt, 320, 240 },
        { camera("VTS_01_1.VOB"), std::nullopt, 320, 240 },
        { camera("MOV001.MOD"), std::nullopt, 320, 240 },
        { camera("clip.mxf"), std::nullopt, 320, 240 },
        { text, Failure(L10nKey::couldNotReadMetadata, L10nKey::fileNotVideo), 0, 0 },
        { camera("clip.flv"), Failure(L10nKey::couldNotReadMetadata, QStringLiteral("flv")), 0, 0 },
        { joined, Failure(L10nKey::couldNotReadMetadata, L10nKey::recordingsJoined), 0, 0 },
        { lostStart, Failure(L10nKey::couldNotReadMetadata, L10nKey::fileStartUnreadable), 0, 0 },
        { pipe, Failure(L10nKey::couldNotReadMetadata, L10nKey::fileNotRegular), 0, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        real.setVideoURL(std::nullopt);
        std::optional<Failure> failure;
        bool failed = false;
        probing.load(QUrl::fromLocalFile(row.path), &screen, [&](const Failure& f) {
            failure = f;
            failed = true;
        });
        // The screen goes on at once (a read of the pipe here would never return); the
        // answer comes later.
        EXPECT_FALSE(failed);
        EXPECT_EQ(real.videoURL(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return failed || real.videoURL().has_value(); }));
        EXPECT_EQ(failure, row.failure);
        if (!row.failure) {
            EXPECT_EQ(real.videoURL(), QUrl::fromLocalFile(row.path));
            EXPECT_GT(real.videoDuration(), 0.9);
            EXPECT_EQ(real.videoWidth(), row.width);
            EXPECT_EQ(real.videoHeight(), row.height);
        }
    }
}

// The import step takes a video's length as the export does: from the header, else from
// the streams, else by reading the file to its end (a Matroska file written to a pipe has
// no length in its header; it plays and exports, so it imports too).
TEST_F(VideoLoaderTest, TheLengthIsReadAsTheExportReadsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList source { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=3", "-c:v", "libx264",
        "-preset", "ultrafast", "-pix_fmt", "yuv420p" };
    const QString piped = dir.filePath(QStringLiteral("piped.mkv"));
    QFile pipedFile(piped);
    ASSERT_TRUE(pipedFile.open(QIODevice::WriteOnly));
    pipedFile.write(MediaTestSupport::runTool(QStringLiteral("ffmpeg"),
        QStringList { "-v", "error" } + source + QStringList { "-f", "matroska", "-live", "1", "-" }));
    pipedFile.close();

    AppState real;
    VideoLoader& probing = VideoLoader::of(real);
    const struct {
        QString path;
        bool lengthInHeader;
    } rows[] = {
        { MediaTestSupport::makeClip(dir.filePath(QStringLiteral("clip.mp4")), source), true },
        { MediaTestSupport::makeClip(dir.filePath(QStringLiteral("clip.mov")), source), true },
        { MediaTestSupport::makeClip(dir.filePath(QStringLiteral("clip.mkv")), source), true },
        { piped, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const QJsonObject format = MediaTestSupport::ffprobe(row.path).value(QStringLiteral("format")).toObject();
        ASSERT_EQ(format.contains(QStringLiteral("duration")), row.lengthInHeader);
        real.setVideoURL(std::nullopt);
        std::optional<L10nKey> failure;
        probing.load(QUrl::fromLocalFile(row.path), &screen, [&](const VideoMetadata::Failure& f) { failure = f.key; });
        ASSERT_TRUE(waitFor([&] { return failure || real.videoURL().has_value(); }));
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_NEAR(real.videoDuration(), 3.0, 0.1);
        EXPECT_EQ(real.videoWidth(), 320);
        EXPECT_EQ(real.videoHeight(), 240);
    }
}

} // namespace
