// The export reads sources as cameras, phones and editing programs write them: trims in
// every container and keyframe spacing, audio whose format shows only once it starts, audio
// whose format changes where two recordings were joined, and sound placed by its timestamps.
#include "Export/FakeScoreboard.h"
#include "Media/MediaTestSupport.h"

#include "Export/ExportError.h"
#include "Export/ExportManager.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/SourceTimeline.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>

using namespace MediaTestSupport;

namespace {

constexpr int kRate = 25;
constexpr double kFrame = 1.0 / kRate;

// How each source's video is coded: a keyframe every `gop` frames, with or without B-frames.
struct Coding {
    const char* name;
    int gop;
    bool bFrames;
};
const Coding kCodings[]
    = { { "gop1", 1, false }, { "gop30", 30, false }, { "gop250", 250, false }, { "gop30-bframes", 30, true } };
const char* const kContainers[] = { "mp4", "mkv", "ts", "m2ts" };

// The refusal of recordings joined end to end.
const QString kJoined = QStringLiteral(
    "Export failed: The video's timestamps start again partway through: it holds recordings joined end to end.");

class ExportReadingTest : public ::testing::Test {
protected:
    // The trim sources are only read: made once for the suite. Eleven seconds hold a second
    // keyframe even at the encoder's longest spacing.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        for (const char* container : kContainers) {
            for (const Coding& coding : kCodings) {
                const QString name = QStringLiteral("%1.%2").arg(QLatin1String(coding.name), QLatin1String(container));
                QStringList args { "-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=size=160x96:rate=%1:duration=11").arg(kRate), "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=48000:duration=11", "-c:v", "libx264", "-preset", "ultrafast",
                    "-pix_fmt", "yuv420p", "-g", QString::number(coding.gop), "-keyint_min",
                    QString::number(coding.gop), "-sc_threshold", "0", "-bf", coding.bFrames ? "3" : "0", "-c:a",
                    "aac" };
                if (QLatin1String(container) == QLatin1String("m2ts"))
                    args += { "-f", "mpegts", "-mpegts_m2ts_mode", "1" };
                s_sources[name] = makeClip(s_dir->filePath(name), args);
            }
        }
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
        s_sources.clear();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString exportClip(const QString& source, double trimStart, std::optional<double> trimEnd,
        const QString& output = QStringLiteral("out.mp4"), const std::vector<Marker>& markers = {})
    {
        ExportRequest r;
        r.videoPath = source;
        r.outputPath = path(output);
        r.markers = markers;
        r.initialScore = FakeScoreboard::score(0);
        r.scoreboardPosition = { 0.5, 0.5 };
        r.scoreboardUserScale = 0.5;
        r.trimStart = trimStart;
        r.trimEnd = trimEnd;
        ExportCancelToken cancel;
        return ExportManager().exportVideo(r, m_scoreboard, cancel, {});
    }

    QString exportError(const QString& source)
    {
        try {
            exportClip(source, 0, std::nullopt);
        } catch (const ExportError& e) {
            return e.errorDescription();
        }
        return QStringLiteral("(no error)");
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline std::map<QString, QString> s_sources;
    QTemporaryDir m_dir;
    FakeScoreboard m_scoreboard;
};

// How many frames an accurate cut of `source` from `start` for `length` seconds holds, as
// the ffmpeg CLI cuts after decoding from the start: with the trim filter that its output
// -ss and -t insert, without the CLI's second cut on its own frame clock, which moves the
// end by up to half a frame where the video starts a fraction of a frame after the file.
// One run for every start.
std::vector<int> referenceCounts(
    const QString& source, const std::vector<double>& starts, double length, const QString& folder)
{
    QStringList args { "-v", "error", "-y", "-i", source };
    for (size_t i = 0; i < starts.size(); ++i)
        args += { "-map", "0:v:0", "-vf",
            QStringLiteral("trim=start=%1:end=%2").arg(starts[i], 0, 'f', 6).arg(starts[i] + length, 0, 'f', 6),
            "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "gray",
            QDir(folder).filePath(QString::number(i)) };
    runTool(QStringLiteral("ffmpeg"), args);
    std::vector<int> counts;
    for (size_t i = 0; i < starts.size(); ++i)
        counts.push_back(int(QFileInfo(QDir(folder).filePath(QString::number(i))).size() / (160 * 96)));
    return counts;
}

// Each stream's start and packet count, as ffprobe reads the file.
struct Written {
    double videoStart = NAN, audioStart = NAN;
    int videoFrames = 0;
};

Written written(const QString& path)
{
    const QByteArray out = runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-count_packets", "-show_entries", "stream=codec_type,start_time,nb_read_packets", "-of",
            "json", path });
    Written w;
    for (const auto& s : QJsonDocument::fromJson(out).object()["streams"].toArray()) {
        const QJsonObject stream = s.toObject();
        const double start = stream["start_time"].toString().toDouble();
        if (stream["codec_type"].toString() == "video") {
            w.videoStart = start;
            w.videoFrames = stream["nb_read_packets"].toString().toInt();
        } else if (stream["codec_type"].toString() == "audio") {
            w.audioStart = start;
        }
    }
    return w;
}

// Every frame of the range, in every container and keyframe spacing: the same count as an
// accurate cut, with video and sound starting together at 0. Trims start on frame times,
// where our rule for the frame that straddles the start (it begins the span) and the
// CLI's (it is left out) agree.
TEST_F(ExportReadingTest, TrimsWriteEveryFrameOfTheRange)
{
    constexpr double kLength = 0.83;
    for (const char* container : kContainers) {
        for (const Coding& coding : kCodings) {
            const QString name = QStringLiteral("%1.%2").arg(QLatin1String(coding.name), QLatin1String(container));
            const QString source = s_sources.at(name);
            // From the start, on a keyframe and half-way between two (for every frame a
            // keyframe: twelve frames after one).
            const std::vector<double> times = frameTimes(source);
            ASSERT_GT(times.size(), 260u) << name.toStdString();
            const size_t keyframe = coding.gop == 1 ? 25 : size_t(coding.gop);
            const size_t midway = coding.gop == 1 ? 37 : keyframe / 2;
            // Rounded down to the microsecond, the CLI's unit.
            const auto at = [&](size_t frame) { return std::floor(times[frame] * 1e6) / 1e6; };
            const std::vector<double> starts { 0, at(keyframe), at(midway) };
            QTemporaryDir references;
            const std::vector<int> expected = referenceCounts(source, starts, kLength, references.path());
            for (size_t i = 0; i < starts.size(); ++i) {
                const std::string what = name.toStdString() + " from " + std::to_string(starts[i]);
                QString out;
                try {
                    out = exportClip(source, starts[i], starts[i] + kLength, name + QString::number(i) + ".mp4");
                } catch (const ExportError& e) {
                    ADD_FAILURE() << what << ": " << e.errorDescription().toStdString();
                    continue;
                }
                const Written w = written(out);
                EXPECT_EQ(expected[i], 21) << what; // the fixture is what the table means
                EXPECT_EQ(w.videoFrames, expected[i]) << what;
                EXPECT_NEAR(w.videoStart, 0, kFrame) << what;
                EXPECT_NEAR(w.audioStart, 0, kFrame) << what;
            }
        }
    }
}

// The video's frame times in a written file, in showing order, in seconds as stored.
std::vector<double> storedFrameTimes(const QString& path)
{
    const QByteArray out = runTool(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time", "-of", "csv=p=0", path });
    std::vector<double> times;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            times.push_back(line.trimmed().split(',').front().toDouble());
    std::sort(times.begin(), times.end());
    return times;
}

// A trim that starts inside a frame begins with that frame, the one on screen at the trim
// start, where a frame's length is known only from the next one's start: frame times with
// a jump (VFR), B-frames whose packet durations belong to other frames, one tick per frame.
// Every later frame keeps its place against the sound.
TEST_F(ExportReadingTest, TrimsStartWithTheFrameOnScreen)
{
    const QStringList sound { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=6" };
    struct Case {
        const char* name;
        QStringList args;
        double start, end;
        size_t frames; // as ffprobe counts them: what the row means
    };
    const Case cases[] = {
        // A 0.4 s jump after 1.96 s: the frame at 1.96 is on screen at 2.1.
        { "jump.webm",
            QStringList {
                "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=6,setpts='PTS+if(gte(N,50),0.4/TB,0)'" }
                + sound
                + QStringList { "-fps_mode", "passthrough", "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used",
                    "8", "-g", "25", "-c:a", "libopus" },
            2.1, 4.0, 41 },
        // 30 a second with a 0.2 s pause after 3.3 s, and B-frames.
        { "vfr.mp4",
            QStringList { "-f", "lavfi", "-i",
                "testsrc2=size=160x96:rate=30:duration=6,settb=1/90000,setpts='PTS+if(gt(N,99),0.2/TB,0)'" }
                + sound
                + QStringList { "-fps_mode", "passthrough", "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2",
                    "-pix_fmt", "yuv420p", "-c:a", "aac" },
            3.36, 5.0, 45 },
        // Its clock counts whole frames: the start falls between two ticks.
        { "tick.mov",
            QStringList { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=6" } + sound
                + QStringList { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                    "-video_track_timescale", "25", "-c:a", "aac" },
            1.3, 4.7, 86 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = makeClip(path(c.name), c.args);
        // ffprobe's frames: the one on screen at the start, then every one that starts before the end.
        const std::vector<double> starts = frameTimes(source);
        const auto onScreen = std::upper_bound(starts.begin(), starts.end(), c.start + 1e-6) - 1;
        const auto end = std::lower_bound(starts.begin(), starts.end(), c.end - 1e-6);
        ASSERT_LT(*onScreen, c.start - 0.005) << "the fixture's start must fall inside a frame";
        std::vector<double> expected { 0 };
        for (auto t = onScreen + 1; t < end; ++t)
            expected.push_back(*t - c.start);
        ASSERT_EQ(expected.size(), c.frames);

        const QString out = exportClip(source, c.start, c.end, QStringLiteral("trim-%1.mp4").arg(c.name));
        const std::vector<double> times = storedFrameTimes(out);
        EXPECT_EQ(times.size(), expected.size());
        if (times.size() != expected.size())
            continue;
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], expected[i], 0.001) << "frame " << i;
        EXPECT_NEAR(written(out).audioStart, 0, kFrame);
    }
}

// Which of the frames that start at `starts` (in showing order) an export of the span from
// `from` to `to` writes: the one on screen at its start, and every one that starts before its end.
std::vector<size_t> framesOfSpan(const std::vector<double>& starts, double from, std::optional<double> to)
{
    std::vector<size_t> frames;
    for (size_t k = 0; k < starts.size(); ++k) {
        const double next = k + 1 < starts.size() ? starts[k + 1] : INFINITY;
        if (!MediaTime::begunBy(next, from) && (!to || !MediaTime::begunBy(*to, starts[k])))
            frames.push_back(k);
    }
    return frames;
}

// A frame of a makeNumberedClip() source as ffmpeg decodes it: the grey of each of its ten
// bars, read above where the board lies in an exported frame, and its start in seconds from
// the file's start. Decoding is lossy (MPEG-1 B-frames blur some bars): a written frame is
// told by the source frame whose bars it shows most nearly.
struct BarredFrame {
    std::array<int, 10> bars {};
    double start = 0;

    int distance(const BarredFrame& other) const
    {
        int sum = 0;
        for (size_t bar = 0; bar < bars.size(); ++bar)
            sum += std::abs(bars[bar] - other.bars[bar]);
        return sum;
    }

    // Which of `frames` it shows most nearly.
    size_t nearestIn(const std::vector<BarredFrame>& frames) const
    {
        const auto nearest = std::min_element(frames.begin(), frames.end(),
            [&](const BarredFrame& a, const BarredFrame& b) { return distance(a) < distance(b); });
        return size_t(nearest - frames.begin());
    }
};

std::vector<BarredFrame> barredFrames(const QString& path)
{
    const std::vector<QImage> pictures = decodeFrames(path, 160, 96);
    const std::vector<double> starts = decodedFrameTimes(path);
    EXPECT_EQ(pictures.size(), starts.size()) << path.toStdString();
    std::vector<BarredFrame> frames;
    for (size_t i = 0; i < pictures.size() && i < starts.size(); ++i) {
        BarredFrame frame { {}, starts[i] };
        for (int bar = 0; bar < 10; ++bar)
            frame.bars[size_t(bar)] = qGray(pictures[i].pixel(bar * 16 + 8, 12));
        frames.push_back(frame);
    }
    return frames;
}

// Where libav guesses times, the frames of a trim are those ffmpeg decodes in the span: in a
// program stream with B-frames, after a seek, the packets first read carry the times the
// demuxer guesses; in a transport stream whose packets carry their showing times alone, the
// decode times libav gives step back at each B-frame. None of it is taken for recordings
// joined end to end.
TEST_F(ExportReadingTest, TrimsWriteTheFramesFfmpegDecodesWhereTimesAreGuessed)
{
    // The numbered bars across the top of a detailed picture, whose frames span several of a
    // program stream's packets, as a camera's do.
    const QStringList picture { "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=6", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=48000:duration=6", "-filter_complex",
        "[0:v]crop=640:120:0:0[bars];[1:v][bars]overlay[v]", "-map", "[v]", "-map", "2:a" };
    const struct {
        const char* name;
        QStringList encode;
        bool showingTimesAlone;
    } sources[] = {
        { "mpeg2.vob",
            picture
                + QStringList { "-c:v", "mpeg2video", "-b:v", "2M", "-g", "12", "-bf", "2", "-c:a", "mp2", "-f",
                    "vob" },
            false },
        { "mpeg1.mpg",
            picture
                + QStringList { "-c:v", "mpeg1video", "-b:v", "2M", "-g", "12", "-bf", "2", "-c:a", "mp2", "-f",
                    "mpeg" },
            false },
        { "showing-times-alone.ts",
            picture
                + QStringList { "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g", "25", "-c:a", "aac", "-f",
                    "mpegts" },
            true },
    };
    const std::pair<double, std::optional<double>> spans[]
        = { { 0, std::nullopt }, { 0.83, 2.83 }, { 1.37, std::nullopt }, { 4.44, 5.6 } };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        // Bars of 64 pixels, four of the codecs' 16-pixel blocks.
        const QString clip = makeNumberedClip(path(source.name), 6, kRate, source.encode, "640x480");
        if (source.showingTimesAlone) {
            ASSERT_GT(dropDecodeTimes(clip), 0);
            ASSERT_TRUE(showsOutOfOrderWithoutDecodeTimes(clip));
        }
        const std::vector<BarredFrame> decoded = barredFrames(clip);
        ASSERT_EQ(decoded.size(), 150u);
        for (size_t j = 0; j < decoded.size(); ++j)
            for (size_t k = j + 1; k < decoded.size(); ++k)
                ASSERT_GT(decoded[j].distance(decoded[k]), 100) << "the fixture's frames " << j << " and " << k;

        for (const auto& [from, to] : spans) {
            SCOPED_TRACE(from);
            std::vector<double> starts;
            for (const BarredFrame& frame : decoded)
                starts.push_back(frame.start);
            const std::vector<size_t> expected = framesOfSpan(starts, from, to);
            QString out;
            try {
                out = exportClip(clip, from, to, QStringLiteral("%1-%2.mp4").arg(source.name).arg(from));
            } catch (const ExportError& e) {
                ADD_FAILURE() << e.errorDescription().toStdString() << "\n" << e.detail().toStdString();
                continue;
            }
            const std::vector<BarredFrame> written = barredFrames(out);
            ASSERT_EQ(written.size(), expected.size());
            for (size_t k = 0; k < written.size(); ++k) {
                EXPECT_EQ(written[k].nearestIn(decoded), expected[k]) << "frame " << k;
                EXPECT_NEAR(written[k].start, std::max(0.0, decoded[expected[k]].start - from), 0.001) << "frame " << k;
            }
        }
    }
}

// A marker put on a frame in the editor changes the board on that frame in the export,
// however the file's clock runs (a start time that is no whole number of microseconds, video
// that starts half a second after its sound, frames at uneven times, NTSC's rate), and
// wherever the playhead stood while the editor showed the frame: at the time the player gives
// for it (playing), inside it (after a seek, the playhead stays at the seek's target), or a
// hair after its start (the sum of a few 5 s skips).
TEST_F(ExportReadingTest, TheBoardChangesOnTheFrameTheEditorShowed)
{
    const QStringList picture { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3" };
    const QStringList sound { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3" };
    const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac" };
    struct Case {
        const char* name;
        QStringList args;
    };
    const Case cases[] = {
        { "plain.mp4", picture + sound + h264 },
        { "odd-start.ts", picture + sound + h264 + QStringList { "-output_ts_offset", "1.0000444", "-f", "mpegts" } },
        { "late-video.ts",
            sound + QStringList { "-itsoffset", "0.5", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=3" }
                + h264 + QStringList { "-f", "mpegts" } },
        { "ntsc.mp4",
            QStringList { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30000/1001:duration=3" } + sound + h264 },
    };
    std::vector<std::pair<std::string, QString>> sources;
    for (const Case& c : cases)
        sources.push_back({ c.name, makeClip(path(c.name), c.args) });
    sources.push_back({ "uneven.mp4", makeUnevenClip(path("uneven.mp4"), 3) });

    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        const std::vector<double> starts = frameTimes(source);
        ASSERT_GE(starts.size(), 70u);
        // Markers on three frames: at the time the player gives for the frame, inside it, and
        // a hair after that time.
        const std::vector<size_t> marked { 9, 37, 61 };
        std::vector<Marker> markers;
        {
            SourceTimeline timeline(std::make_unique<MediaInput>(source));
            const int video = MediaProbe::describe(timeline.input()).video->streamIndex;
            for (size_t k = 0; k < marked.size(); ++k) {
                const size_t i = marked[k];
                const double inside = (starts[i] + starts[i + 1]) / 2;
                const std::optional<FrameTime> shown = timeline.frameAt(video, inside);
                ASSERT_TRUE(shown) << i;
                ASSERT_NEAR(shown->start, starts[i], 1e-6) << i;
                const double placed[] = { shown->start, inside, shown->start + 1e-12 };
                markers.push_back(
                    { QUuid::createUuid(), placed[k], FakeScoreboard::score(qint64(k) + 1), std::nullopt });
            }
        }
        const QString out
            = exportClip(source, 0, std::nullopt, QString::fromStdString("out-" + name + ".mp4"), markers);
        const std::vector<QImage> frames = decodeFrames(out, 320, 240);
        ASSERT_EQ(frames.size(), starts.size());
        for (size_t j = 0; j < frames.size(); ++j) {
            const int want = int(std::count_if(marked.begin(), marked.end(), [&](size_t i) { return i <= j; }));
            EXPECT_EQ(FakeScoreboard::scoreShown(frames[j], { 160, 120 }), want) << "frame " << j;
        }
    }
}

// Sound that starts eight seconds into an MPEG-TS, later than the probe reads: the format
// is known only once it is decoded, and the sound is exported in its place.
TEST_F(ExportReadingTest, SoundThatStartsLateIsKept)
{
    const QString source = makeClip(path("late.ts"),
        { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=10", "-itsoffset", "8", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
            "aac" });
    ASSERT_EQ(streamsOfType(ffprobe(source), "audio").at(0)["channels"].toInt(), 0)
        << "the fixture's sound must start past what the probe reads";

    // The whole file, and a trim that starts in the silence before the sound.
    struct Case {
        double start;
        double toneAt; // in the output
    };
    for (const Case c : { Case { 0, 8 }, Case { 7, 1 } }) {
        const QString out = exportClip(source, c.start, std::nullopt, QStringLiteral("late%1.mp4").arg(c.start));
        const auto audio = streamsOfType(ffprobe(out), "audio");
        ASSERT_EQ(audio.size(), 1u) << c.start;
        const std::vector<float> samples = decodeAudio(out);
        const auto level = [&](double from, double to) {
            double sum = 0;
            size_t n = 0;
            for (size_t i = size_t(from * 44100) * 2; i < size_t(to * 44100) * 2 && i < samples.size(); ++i, ++n)
                sum += samples[i] * samples[i];
            return n ? std::sqrt(sum / double(n)) : 0.0;
        };
        EXPECT_LT(level(0, c.toneAt - 0.1), 0.01) << c.start;
        EXPECT_GT(level(c.toneAt + 0.1, c.toneAt + 1.9), 0.05) << c.start;
    }
}

// Two recordings joined into one file, stereo at 48 kHz then mono at 44.1 kHz: the sound
// goes on across the seam and lasts as long as the picture.
TEST_F(ExportReadingTest, SoundWhoseFormatChangesGoesOn)
{
    const auto part = [&](const QString& name, const char* rate, const char* channels) {
        return makeClip(path(name),
            { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=2", "-f", "lavfi", "-i",
                QStringLiteral("sine=frequency=440:sample_rate=%1:duration=2").arg(QLatin1String(rate)), "-ac",
                channels, "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" });
    };
    QFile list(path("parts.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(("file '" + part("a.ts", "48000", "2") + "'\nfile '" + part("b.ts", "44100", "1") + "'\n").toUtf8());
    list.close();
    const QString joined
        = makeClip(path("joined.ts"), { "-f", "concat", "-safe", "0", "-i", list.fileName(), "-c", "copy" });

    const QString out = exportClip(joined, 0, std::nullopt);
    const QJsonObject probe = ffprobe(out);
    const double video = streamsOfType(probe, "video").at(0)["duration"].toString().toDouble();
    const double audio = streamsOfType(probe, "audio").at(0)["duration"].toString().toDouble();
    EXPECT_NEAR(video, 4.0, 0.05);
    EXPECT_NEAR(audio, video, 0.05);
    // Sound in every tenth of a second, across the seam at 2 s.
    const std::vector<float> samples = decodeAudio(out);
    for (double t = 0.1; t < 3.8; t += 0.1) {
        double sum = 0;
        const size_t from = size_t(t * 44100) * 2, to = std::min(samples.size(), size_t((t + 0.1) * 44100) * 2);
        for (size_t i = from; i < to; ++i)
            sum += samples[i] * samples[i];
        EXPECT_GT(to > from ? std::sqrt(sum / double(to - from)) : 0.0, 0.05) << "at " << t;
    }
}

// Recordings joined end to end whose later clock lies ahead of the earlier one's: by minutes,
// a pause that the export keeps, writing every frame at its time and filling the pause with
// silence made as it is written, not held whole; by an hour or more, or 22 hours behind (which
// libav reads as hours ahead), a join, refused as one whose clock steps back. A source that is
// no transport stream may pause for an hour; the frames that an MP4 cannot place so far apart
// fail the export in words, and nothing is left behind.
TEST_F(ExportReadingTest, ClocksFarApartAreAPauseOrAJoin)
{
    const QString a = makeRecording(path("a.ts"), 0, 2);
    const auto after = [&](const char* name, double offset) {
        return joinFiles(path(name), { a, makeRecording(path(QStringLiteral("b-%1").arg(name)), offset, 2) });
    };
    const struct {
        const char* name;
        QString source;
        QString refusal; // empty where the export writes it whole
    } rows[] = {
        { "five minutes ahead", after("ahead5.ts", 5 * 60), {} },
        { "52 minutes ahead", after("ahead52.ts", 52 * 60), kJoined },
        { "two hours ahead", after("ahead2h.ts", 2 * 3600), kJoined },
        { "22 hours behind", joinFiles(path("behind22h.ts"), { makeRecording(path("early.ts"), 22 * 3600, 2), a }),
            kJoined },
        { "an MP4 pausing an hour",
            makeClip(path("pause.mp4"),
                { "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4,setpts='PTS+if(gte(N,50),3600/TB,0)'",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-fps_mode", "passthrough",
                    "-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-video_track_timescale", "90000", "-c:a",
                    "aac" }),
            QStringLiteral("Export failed: Append failed: Two frames lie 3600.") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString output = QStringLiteral("out-%1.mp4").arg(row.name);
        if (!row.refusal.isEmpty()) {
            try {
                exportClip(row.source, 0, std::nullopt, output);
                ADD_FAILURE() << "exported";
            } catch (const ExportError& e) {
                EXPECT_TRUE(e.errorDescription().startsWith(row.refusal)) << e.errorDescription().toStdString();
            }
            EXPECT_TRUE(
                QDir(m_dir.path())
                    .entryList({ "out-" + QString(row.name) + "*", ".tallyvantage-*" }, QDir::Files | QDir::Hidden)
                    .isEmpty());
            continue;
        }
        // The memory an export of one of the recordings takes, against the two with the pause,
        // whose sound alone would take 106 MB held whole.
        const size_t alone = heapRiseOf([&] { exportClip(a, 0, std::nullopt, output + "-alone.mp4"); });
        QString out;
        const size_t paused = heapRiseOf([&] { out = exportClip(row.source, 0, std::nullopt, output); });
        EXPECT_LT(paused, alone + (size_t(16) << 20)) << paused << " bytes against " << alone;
        const std::vector<double> expected = decodedFrameTimes(row.source);
        ASSERT_GT(expected.back() - expected.front(), 5 * 60.0) << "the fixture's pause";
        const std::vector<double> written = decodedFrameTimes(out);
        ASSERT_EQ(written.size(), expected.size());
        for (size_t k = 0; k < written.size(); ++k)
            EXPECT_NEAR(written[k], expected[k], 0.001) << "frame " << k;
        const QJsonObject probe = ffprobe(out);
        EXPECT_NEAR(streamsOfType(probe, "audio").at(0)["duration"].toString().toDouble(),
            streamsOfType(probe, "video").at(0)["duration"].toString().toDouble(), 0.05)
            << "the sound lasts as the picture";
    }
}

// Recordings joined end to end whose later clock starts a little before the earlier one's end
// (MPEG-2 with B-frames, 0.3 s and 0.6 s back): refused at import and at export alike as a
// program stream, TS and M2TS, where frames of the one would be lost under the other. In the
// program stream, packets hold several frames and the times of the first that starts in them,
// so that the latest decode time given lies frames before the recording's end. A stream whose
// packets carry their showing times alone, at a low frame rate with deep B-frames (frames shown
// 0.6 and 0.8 s before the latest), is one recording: every frame ffmpeg decodes is exported,
// in its order.
TEST_F(ExportReadingTest, AShortStepBackIsAJoinWhereDeepReorderingIsNot)
{
    // Each second recording's clock starts `back` seconds before the end of the first's six, as
    // the times the muxer gives the two show.
    std::map<QString, QString> first;
    const auto joined = [&](const QString& suffix, double back) {
        QString& a = first[suffix];
        if (a.isEmpty())
            a = makeMpeg2Recording(path("a" + suffix), 10, 6);
        const QString b = makeMpeg2Recording(path(QStringLiteral("b%1%2").arg(back).arg(suffix)), 16 - back, 6);
        EXPECT_NEAR(startTime(b) - startTime(a), 6 - back, 0.001) << "the fixture's step back";
        return joinFiles(path(QStringLiteral("joined%1%2").arg(back).arg(suffix)), { a, b });
    };
    const struct {
        const char* name;
        QString source;
        bool joined;
    } rows[] = {
        { "program stream 0.3 s back", joined(".vob", 0.3), true },
        { "program stream 0.6 s back", joined(".vob", 0.6), true },
        { "TS 0.3 s back", joined(".ts", 0.3), true },
        { "TS 0.6 s back", joined(".ts", 0.6), true },
        { "M2TS 0.3 s back", joined(".m2ts", 0.3), true },
        { "M2TS 0.6 s back", joined(".m2ts", 0.6), true },
        { "5 frames a second, three B-frames", makeShowingTimesAloneClip(path("bf3.ts"), 10, 5, 3), false },
        { "10 frames a second, eight B-frames", makeShowingTimesAloneClip(path("bf8.ts"), 5, 10, 8), false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString output = QStringLiteral("out-%1.mp4").arg(row.name);
        if (row.joined) {
            try {
                MediaProbe::probe(row.source);
                ADD_FAILURE() << "imported";
            } catch (const MediaError& e) {
                EXPECT_EQ(e.kind(), MediaError::Kind::joinedRecordings) << e.what();
            }
            try {
                exportClip(row.source, 0, std::nullopt, output);
                ADD_FAILURE() << "exported";
            } catch (const ExportError& e) {
                EXPECT_TRUE(e.errorDescription().startsWith(kJoined)) << e.errorDescription().toStdString();
            }
            continue;
        }
        EXPECT_NO_THROW(MediaProbe::probe(row.source));
        const std::vector<BarredFrame> decoded = barredFrames(row.source);
        ASSERT_EQ(decoded.size(), 50u) << "ffmpeg decodes every frame";
        QString out;
        try {
            out = exportClip(row.source, 0, std::nullopt, output);
        } catch (const ExportError& e) {
            ADD_FAILURE() << e.errorDescription().toStdString() << "\n" << e.detail().toStdString();
            continue;
        }
        const std::vector<BarredFrame> written = barredFrames(out);
        ASSERT_EQ(written.size(), decoded.size());
        for (size_t k = 0; k < written.size(); ++k)
            EXPECT_EQ(written[k].nearestIn(decoded), k) << "frame " << k;
    }
}

// Recordings joined end to end whose later clock starts one to three frames before the earlier
// one's end: H.264 without B-frames, whose packets carry their showing times alone as baseline
// cameras and phones write them, at 25, 10 and 5 frames a second, and H.264 with B-frames whose
// packets carry their showing times alone, 0.05 s back. Where the decoder reorders nothing, a
// showing time that does not rise is a later recording's, refused at import and at export alike;
// a keyframe shown no later than a frame shown before it starts one, refused by the export (the
// import's sampling reads the packets as stored, without the keyframe flags that tell it). The
// export would drop the later recording's first frames and their sound. A clock that starts less
// than a frame back still rises: the file is imported, and both recordings are exported whole,
// each frame at the time ffmpeg's decode gives it.
TEST_F(ExportReadingTest, AStepBackOfAFewFramesIsAJoin)
{
    // Two recordings of two seconds of numbered frames at `rate`, in H.264 with `bFrames`
    // B-frames, in an MPEG-TS whose video packets carry their showing times alone; the second's
    // clock starts `back` seconds before the first's end, as the times the muxer gives show.
    const auto joined = [&](int rate, int bFrames, double back) {
        const auto recording = [&](const QString& name, double offset) {
            const QString clip = makeNumberedClip(path(name), 2, rate,
                { "-output_ts_offset", QString::number(offset, 'f', 3), "-c:v", "libx264", "-preset", "ultrafast",
                    "-bf", QString::number(bFrames), "-f", "mpegts" });
            if (bFrames > 0) {
                EXPECT_GT(dropDecodeTimes(clip), 0);
            }
            return clip;
        };
        const QString name = QStringLiteral("%1fps-bf%2-%3").arg(rate).arg(bFrames).arg(back);
        const QString a = recording(name + "-a.ts", 10);
        const QString b = recording(name + "-b.ts", 12 - back);
        EXPECT_NEAR(startTime(b) - startTime(a), 2 - back, 0.001) << "the fixture's step back";
        return joinFiles(path(name + ".ts"), { a, b });
    };
    enum class Refused { atImportAndExport, byExport, no };
    const struct {
        const char* name;
        QString source;
        Refused refused;
    } rows[] = {
        { "25 frames a second, 0.05 s back", joined(25, 0, 0.05), Refused::atImportAndExport },
        { "25 frames a second, 0.08 s back", joined(25, 0, 0.08), Refused::atImportAndExport },
        { "25 frames a second, 0.12 s back", joined(25, 0, 0.12), Refused::atImportAndExport },
        { "10 frames a second, 0.1 s back", joined(10, 0, 0.1), Refused::atImportAndExport },
        { "10 frames a second, 0.2 s back", joined(10, 0, 0.2), Refused::atImportAndExport },
        { "10 frames a second, 0.3 s back", joined(10, 0, 0.3), Refused::atImportAndExport },
        { "5 frames a second, 0.2 s back", joined(5, 0, 0.2), Refused::atImportAndExport },
        { "5 frames a second, 0.4 s back", joined(5, 0, 0.4), Refused::atImportAndExport },
        { "5 frames a second, 0.6 s back", joined(5, 0, 0.6), Refused::atImportAndExport },
        { "B-frames, 25 frames a second, 0.05 s back", joined(25, 2, 0.05), Refused::byExport },
        { "25 frames a second, 0.02 s back", joined(25, 0, 0.02), Refused::no },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.refused == Refused::atImportAndExport) {
            try {
                MediaProbe::probe(row.source);
                ADD_FAILURE() << "imported";
            } catch (const MediaError& e) {
                EXPECT_EQ(e.kind(), MediaError::Kind::joinedRecordings) << e.what();
            }
        } else if (row.refused == Refused::no) {
            EXPECT_NO_THROW(MediaProbe::probe(row.source));
        }
        const QString output = QStringLiteral("out-%1.mp4").arg(row.name);
        const std::vector<double> expected = decodedFrameTimes(row.source);
        QString out;
        try {
            out = exportClip(row.source, 0, std::nullopt, output);
        } catch (const ExportError& e) {
            EXPECT_NE(row.refused, Refused::no) << e.errorDescription().toStdString();
            EXPECT_TRUE(e.errorDescription().startsWith(kJoined)) << e.errorDescription().toStdString();
            EXPECT_TRUE(
                QDir(m_dir.path())
                    .entryList({ "out-" + QString(row.name) + "*", ".tallyvantage-*" }, QDir::Files | QDir::Hidden)
                    .isEmpty());
            continue;
        }
        const std::vector<double> written = decodedFrameTimes(out);
        if (row.refused != Refused::no) {
            ADD_FAILURE() << "exported " << written.size() << " of the " << expected.size() << " frames ffmpeg decodes";
            continue;
        }
        ASSERT_EQ(written.size(), expected.size());
        for (size_t k = 0; k < written.size(); ++k)
            EXPECT_NEAR(written[k], expected[k] - expected.front(), 0.001) << "frame " << k;
    }
}

// Flash-and-beep pairs: a white frame and the start of a 1 kHz beep at the same time on the
// container's clock, at each of these times.
constexpr double kBeepFrequency = 1000;
const std::vector<double> kPairTimes { 1.0, 1.8, 2.6, 3.4 }; // frames 25, 45, 65 and 85

// Five seconds of black with a white frame at each pair time.
QStringList flashes()
{
    QString frames;
    for (const double t : kPairTimes)
        frames += QStringLiteral("%1eq(n,%2)").arg(frames.isEmpty() ? "" : "+").arg(std::lround(t * kRate));
    return { "-f", "lavfi", "-i",
        QStringLiteral("color=black:size=160x96:rate=%1:duration=5,"
                       "drawbox=color=white:thickness=fill:enable='%2'")
            .arg(kRate)
            .arg(frames) };
}

// Five seconds of silence at 48 kHz with a 60 ms beep starting at phase 0 at each pair time
// (those from `from` on made `early` earlier), then `filters`; `sign` -1 turns the beeps upside
// down.
QStringList beeps(double sign = 1, double from = 99, double early = 0, const QString& filters = {})
{
    QString sum;
    for (const double pair : kPairTimes) {
        const double t = pair >= from ? pair - early : pair;
        sum += QStringLiteral("%1%2*sin(2*PI*%3*(t-%4))*between(t,%4,%5)")
                   .arg(sum.isEmpty() ? "" : "+")
                   .arg(0.5 * sign)
                   .arg(kBeepFrequency)
                   .arg(t)
                   .arg(t + 0.06);
    }
    return {
        "-f", "lavfi", "-i",
        QStringLiteral("aevalsrc='%1':sample_rate=48000:duration=5%2").arg(sum, filters.isEmpty() ? "" : "," + filters)
    };
}

// When each white frame of a written file starts, in seconds from the file's start.
std::vector<double> flashTimes(const QString& path)
{
    const std::vector<QImage> frames = decodeFrames(path, 160, 96);
    const std::vector<double> times = frameTimes(path);
    std::vector<double> flashes;
    for (size_t i = 0; i < frames.size() && i < times.size(); ++i)
        if (qGray(frames[i].pixel(8, 8)) > 128)
            flashes.push_back(times[i]);
    return flashes;
}

// Sound is placed by its timestamps, with or without a trim: a beep comes out on its flash to
// a sample or two where the sound's first packet lasts longer than the samples it holds (no
// edit list to say so), where DVD LPCM packets carry the time of a frame that starts inside
// them, where the sound's timestamps leave a 40 ms gap (filled with silence), and where the
// video's packets carry their showing times alone, B-frames among them.
TEST_F(ExportReadingTest, SoundIsPlacedByItsTimestamps)
{
    const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" };
    const QStringList lpcm { "-c:v", "mpeg2video", "-c:a", "pcm_s16be", "-f", "vob" };
    // From 2.24 s on the sound's clock, 40 ms later; the beeps after it are made that much
    // earlier, to stay on their flashes. 2.24 s is a whole number of milliseconds and
    // of 1,024-sample frames.
    const QStringList gap = beeps(1, 2.24, 0.04, "asetpts='PTS+gte(T,2.2399)*0.04/TB'");
    struct Case {
        const char* name;
        QStringList args;
        bool cancelling; // two tracks whose sum is silence
        bool showingTimesAlone = false; // the video's decode times dropped (dropDecodeTimes())
    };
    const Case cases[] = {
        { "no-edit-list.mp4",
            flashes() + beeps() + h264
                + QStringList { "-x264-params", "bframes=3:b-adapt=0", "-c:a", "aac", "-b:a", "192k", "-use_editlist",
                    "0" },
            false },
        { "lpcm.vob", flashes() + beeps() + lpcm, false },
        { "lpcm-cancelling.vob",
            flashes() + beeps() + beeps(-1) + QStringList { "-map", "0:v", "-map", "1:a", "-map", "2:a" } + lpcm,
            true },
        { "gap.ts", flashes() + gap + h264 + QStringList { "-c:a", "aac", "-b:a", "192k", "-f", "mpegts" }, false },
        // Its times are whole milliseconds, some frames' a fraction of one off.
        { "gap.mkv", flashes() + gap + h264 + QStringList { "-c:a", "pcm_s16le" }, false },
        { "showing-times-alone.ts",
            flashes() + beeps() + h264 + QStringList { "-bf", "2", "-c:a", "aac", "-b:a", "192k", "-f", "mpegts" },
            false, true },
    };
    // The whole file, a trim read from the start or after a seek (in the program stream a seek
    // lands too late for 0.5 s), and one read after a seek in every container.
    struct Trim {
        double start;
        std::optional<double> end;
    };
    const Trim trims[] = { { 0, std::nullopt }, { 0.5, 3.9 }, { 2.1, 3.9 } };
    constexpr double kSample = 1.0 / kDecodedAudioRate;
    for (const Case& c : cases) {
        const QString source = makeClip(path(c.name), c.args);
        if (c.showingTimesAlone) {
            ASSERT_GT(dropDecodeTimes(source), 0);
            ASSERT_TRUE(showsOutOfOrderWithoutDecodeTimes(source));
        }
        for (const Trim& trim : trims) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(trim.start));
            const QString out = exportClip(
                source, trim.start, trim.end, QStringLiteral("%1-%2.mp4").arg(QLatin1String(c.name)).arg(trim.start));
            const std::vector<float> samples = decodeAudio(out);
            if (c.cancelling) {
                float loudest = 0;
                for (const float v : samples)
                    loudest = std::max(loudest, std::abs(v));
                EXPECT_LT(loudest, 0.01f);
                continue;
            }
            const std::vector<double> flashes = flashTimes(out);
            // Both measured from the file's start.
            const double soundStart = written(out).audioStart - startTime(out);
            std::vector<double> beeps;
            for (const double at : toneBursts(samples, kBeepFrequency, 0.2f, kDecodedAudioRate / 10))
                beeps.push_back(soundStart + at * kSample);
            const auto inSpan = std::count_if(kPairTimes.begin(), kPairTimes.end(),
                [&](double t) { return t >= trim.start && t < trim.end.value_or(99); });
            ASSERT_EQ(flashes.size(), size_t(inSpan));
            ASSERT_EQ(beeps.size(), size_t(inSpan));
            for (size_t i = 0; i < beeps.size(); ++i)
                EXPECT_NEAR((beeps[i] - flashes[i]) * 1000, 0, 2 * kSample * 1000)
                    << "beep " << i << " against its flash, in ms";
        }
    }
}

// DVD LPCM as ffmpeg writes it, 16-bit: its frames are about as long as the program stream's
// packets, and a packet's stamp belongs to the first frame that starts inside it, up to a whole
// packet in, by an amount that drifts a little a packet and comes round in 6 s (stereo), 12 s
// (mono) or 24 s (5.1). Trims whose first stamps are milliseconds late put each beep where
// ffmpeg's decode of the whole file puts it (it runs on from the first packet, whose stamp is
// exact), within a quarter of a millisecond: in stereo, and in mono, stereo and 5.1 where the
// trim starts in the last eight seconds of a file, too near its end for the stamps after the
// trim's start to come round.
TEST_F(ExportReadingTest, DvdLpcmInTrimsLiesWhereFfmpegPutsIt)
{
    // A file of `seconds` with a beep at each whole second but the last, in `channels` of 16-bit
    // LPCM, made once, and where ffmpeg's decode puts the beeps, in seconds from its start. The
    // packets' sizes follow the video's: its encoder runs on one thread.
    struct Source {
        QString path;
        std::vector<double> beeps;
    };
    std::map<std::pair<int, int>, Source> sources;
    const auto source = [&](int channels, int seconds) -> const Source& {
        Source& made = sources[{ channels, seconds }];
        if (!made.path.isEmpty())
            return made;
        QString sum;
        for (int t = 1; t < seconds; ++t)
            sum += QStringLiteral("%1 0.5*sin(2*PI*%2*(t-%3))*between(t,%3,%4)")
                       .arg(sum.isEmpty() ? "" : "+")
                       .arg(kBeepFrequency)
                       .arg(t)
                       .arg(t + 0.06);
        made.path = makeClip(path(QStringLiteral("lpcm%1-%2.vob").arg(channels).arg(seconds)),
            { "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds), "-f",
                "lavfi", "-i", QStringLiteral("aevalsrc='%1':sample_rate=48000:duration=%2").arg(sum).arg(seconds),
                "-ac", QString::number(channels), "-c:v", "mpeg2video", "-threads", "1", "-g", "12", "-bf", "2", "-c:a",
                "pcm_dvd", "-sample_fmt", "s16", "-f", "vob" });
        const QJsonObject probe = ffprobe(made.path);
        EXPECT_EQ(streamsOfType(probe, "audio").at(0)["codec_name"].toString(), "pcm_dvd");
        EXPECT_EQ(streamsOfType(probe, "audio").at(0)["channels"].toInt(), channels);
        const double sound = written(made.path).audioStart - startTime(made.path);
        for (const double at : toneBursts(decodeAudio(made.path), kBeepFrequency, 0.2f, kDecodedAudioRate / 10))
            made.beeps.push_back(sound + at / kDecodedAudioRate);
        EXPECT_EQ(made.beeps.size(), size_t(seconds - 1));
        return made;
    };
    const struct {
        int channels;
        int seconds; // of the file
        double start;
        std::optional<double> end; // none: to the file's end
    } trims[] = {
        { 2, 11, 1.23, 4.23 },
        { 2, 11, 2.5, 5.5 },
        { 2, 11, 3.71, 6.71 },
        { 1, 20, 13.5, std::nullopt },
        { 1, 20, 15.3, std::nullopt },
        { 1, 20, 17.5, std::nullopt },
        { 2, 20, 13.3, std::nullopt },
        { 2, 20, 17.5, std::nullopt },
        { 6, 20, 15.3, std::nullopt },
        { 6, 20, 17.5, std::nullopt },
        // The stamps come round some 23 s into the file, 13 s before the trim.
        { 6, 40, 36.3, std::nullopt },
    };
    for (const auto& trim : trims) {
        SCOPED_TRACE(QStringLiteral("%1 channels, a %2 s file from %3")
                         .arg(trim.channels)
                         .arg(trim.seconds)
                         .arg(trim.start)
                         .toStdString());
        const Source& lpcm = source(trim.channels, trim.seconds);
        const QString out = exportClip(lpcm.path, trim.start, trim.end,
            QStringLiteral("lpcm%1-%2-%3.mp4").arg(trim.channels).arg(trim.seconds).arg(trim.start));
        const double soundStart = written(out).audioStart - startTime(out);
        std::vector<double> beeps;
        for (const double at : toneBursts(decodeAudio(out), kBeepFrequency, 0.2f, kDecodedAudioRate / 10))
            beeps.push_back(trim.start + soundStart + at / kDecodedAudioRate);
        std::vector<double> inSpan;
        std::copy_if(lpcm.beeps.begin(), lpcm.beeps.end(), std::back_inserter(inSpan),
            [&](double t) { return t > trim.start && t < trim.end.value_or(trim.seconds) - 0.1; });
        ASSERT_EQ(beeps.size(), inSpan.size());
        for (size_t i = 0; i < beeps.size(); ++i)
            EXPECT_NEAR((beeps[i] - inSpan[i]) * 1000, 0, 0.25) << "beep " << i << ", in ms";
    }
}

// A steady tone comes out as one unbroken tone to the span's end: timestamps that are a fraction
// of a millisecond or a sample off, or that LPCM packets carry for a frame inside them or leave
// out, insert or drop no sample. Where a damaged packet is left out, the tone goes on in step
// after the hole its time leaves. Across a damaged stretch of a transport stream, the sound
// after it is where ffmpeg puts it by its timestamps (aresample with no slack), its codec's
// first frames included.
TEST_F(ExportReadingTest, ASteadyToneStaysInStep)
{
    const QStringList picture { "-f", "lavfi", "-i", "color=black:size=160x96:rate=25:duration=4" };
    const auto tone = [](int rate) {
        return QStringList { "-f", "lavfi", "-i",
            QStringLiteral("aevalsrc='0.5*sin(2*PI*%1*t)':sample_rate=%2:duration=4").arg(kBeepFrequency).arg(rate) };
    };
    const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" };
    // At a rate that keeps the codec's own wobble of the tone far below a sample.
    const QStringList aac { "-c:a", "aac", "-b:a", "192k" };
    struct Case {
        const char* name;
        QStringList args;
        int damagedPacket = -1; // -1: none
        qsizetype damagedStretch = 0; // bytes from the file's middle
    };
    const Case cases[] = {
        { "tone.mkv", picture + tone(48000) + h264 + aac, -1 },
        { "tone.ts", picture + tone(44100) + h264 + aac + QStringList { "-f", "mpegts" }, -1 },
        { "tone.vob",
            picture + tone(48000) + QStringList { "-ac", "2", "-c:v", "mpeg2video", "-c:a", "pcm_s16be", "-f", "vob" },
            -1 },
        { "damaged.mp4", picture + tone(48000) + h264 + aac, 140 }, // at 2.97 s
        { "stretch.ts", picture + tone(48000) + h264 + aac + QStringList { "-f", "mpegts" }, -1, 20000 },
    };
    for (const Case& c : cases) {
        const QString source = makeClip(path(c.name), c.args);
        if (c.damagedPacket >= 0) {
            ASSERT_EQ(damagePackets(source, "a:0", [&](int i) { return i == c.damagedPacket; }), 1);
        }
        if (c.damagedStretch > 0) {
            ASSERT_TRUE(damageMiddle(source, c.damagedStretch, '\0'));
        }
        // The whole file, a trim to the file's end, and one that ends where the LPCM packet stamped
        // past the end begins before it.
        const std::pair<double, std::optional<double>> trims[]
            = { { 0, std::nullopt }, { 0.5, std::nullopt }, { 2.1, 3.38 } };
        for (const auto& [start, end] : trims) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(start));
            const std::vector<float> samples
                = decodeAudio(exportClip(source, start, end, QStringLiteral("%1-%2.mp4").arg(c.name).arg(start)));
            std::vector<float> placedByFfmpeg;
            if (c.damagedStretch > 0)
                placedByFfmpeg = decodeAudio(source,
                    QStringLiteral("aresample=async=1:min_hard_comp=0.00001:first_pts=0,atrim=start=%1").arg(start));
            // Ten periods at a time, clear of the ends.
            const double period = kDecodedAudioRate / kBeepFrequency;
            const size_t step = size_t(std::lround(10 * period)), from = kDecodedAudioRate / 10;
            ASSERT_GT(samples.size() / 2, from + 30 * step);
            const ToneFit first = fitTone(samples, from, 10, kBeepFrequency, 0);
            // Where the sound is no tone of its level, the hole, and the next two windows, where the
            // codec's frame after a lost one comes back (its other half is missing): the rest shows
            // whether a sample came or went.
            int broken = 0, settling = 0;
            for (size_t at = from; at + from < samples.size() / 2; at += step) {
                const ToneFit fit = fitTone(samples, at, 10, kBeepFrequency, first.start);
                if (!placedByFfmpeg.empty()) {
                    // The tone is at 0.5 in ours, at 0.35 in ffmpeg's (its mono to stereo lowers it).
                    const ToneFit there = fitTone(placedByFfmpeg, at, 10, kBeepFrequency, first.start);
                    const bool ours = fit.amplitude > 0.45, theirs = there.amplitude > 0.3;
                    if (ours && theirs) {
                        EXPECT_NEAR(fit.start, there.start, 0.5) << "at sample " << at;
                    } else {
                        EXPECT_FALSE(ours && there.amplitude < 0.03) << "sound where ffmpeg has none at " << at;
                        EXPECT_FALSE(theirs && fit.amplitude < 0.05) << "no sound where ffmpeg has some at " << at;
                    }
                }
                if (std::abs(fit.amplitude / first.amplitude - 1) > 0.1) {
                    ++broken;
                    settling = 2;
                } else if (settling > 0) {
                    --settling;
                } else if (placedByFfmpeg.empty()) {
                    EXPECT_NEAR(fit.start, first.start, 0.5) << "at sample " << at;
                }
            }
            EXPECT_EQ(broken > 0, c.damagedPacket >= 0 || c.damagedStretch > 0) << broken << " windows broken";
            if (!end)
                continue;
            // The tone's last peak, within half a period of the span's end.
            size_t last = 0;
            for (size_t k = 0; k < samples.size() / 2; ++k)
                if (std::abs(samples[2 * k]) > 0.3f)
                    last = k;
            EXPECT_NEAR(double(last), (*end - start) * kDecodedAudioRate, period / 2);
        }
    }
}

// How many bytes this process has read from files so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A second sound track that has no packets in the span, because it ended before it or starts
// after it (past what the probe reads, so its format is unknown): the span is exported with
// that track silent, and reading stops soon after the span's end, as it does without the
// track, instead of reading on through the file.
TEST_F(ExportReadingTest, ReadingStopsWhereATracksPacketsRanOut)
{
    // A minute, with a keyframe each second: a trim reads a few seconds of it.
    const QStringList picture { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=60" };
    const QStringList sound { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60" };
    const QStringList coding { "-c:v", "libx264", "-preset", "ultrafast", "-qp", "12", "-g", "25", "-c:a", "aac", "-f",
        "mpegts" };
    const auto withSecondTrack = [&](double from) {
        return QStringList { "-itsoffset", QString::number(from), "-f", "lavfi", "-i",
            "sine=frequency=660:sample_rate=48000:duration=1" }
        + QStringList { "-map", "0:v", "-map", "1:a", "-map", "2:a" };
    };
    const QString plain = makeClip(path("plain.ts"), picture + sound + coding);
    struct Case {
        const char* name;
        double trackFrom;
    };
    constexpr double kStart = 3, kEnd = 13;
    // Only the export's reading is counted: a tool's reading counts too once it has ended.
    const auto read = [&](const QString& source, const QString& output) {
        const qint64 before = bytesRead();
        const QString out = exportClip(source, kStart, kEnd, output);
        const qint64 bytes = bytesRead() - before;
        EXPECT_NEAR(streamsOfType(ffprobe(out), "audio").at(0)["duration"].toString().toDouble(), kEnd - kStart, 0.1);
        return bytes;
    };
    const qint64 alone = read(plain, QStringLiteral("plain.mp4"));
    ASSERT_GT(alone, 0);
    for (const Case c : { Case { "ended.ts", 0 }, Case { "unsized.ts", 40 } }) {
        SCOPED_TRACE(c.name);
        const QString source = makeClip(path(c.name), picture + sound + withSecondTrack(c.trackFrom) + coding);
        ASSERT_EQ(streamsOfType(ffprobe(source), "audio").size(), 2u);
        const qint64 withTrack = read(source, QStringLiteral("%1.mp4").arg(c.name));
        EXPECT_LT(double(withTrack), 2.0 * double(alone)) << withTrack << " bytes against " << alone;
    }
}

// A track none of whose packets can be decoded is named, not dropped from the file nor taken
// for an empty span; the video by the words ffmpeg's decode gives, also where the container
// gives no size for it (a transport stream whose start, with the parameter sets, is lost). One
// damaged video packet is passed over, as ffmpeg does.
TEST_F(ExportReadingTest, UnreadableTracksAreNamed)
{
    const QStringList clip { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=1", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" };
    const auto decodeError = [](const QString& source) {
        const ToolRun run = ToolRun::of("ffmpeg", { "-i", source, "-map", "0:v:0", "-f", "null", "-" });
        const QByteArray marker = "Error while decoding stream #0:0: ";
        const qsizetype at = run.err.indexOf(marker);
        return at < 0 ? QString() : QString::fromUtf8(run.err.mid(at + marker.size()).split('\n').front().trimmed());
    };
    const struct {
        const char* name;
        const char* stream; // whose packets are damaged; none: the file's first 4 kB are lost
        bool everyPacket; // else packet 5 alone
        QString text; // %1: the words of ffmpeg's decode
    } rows[] = {
        { "sound.mp4", "a:0", true,
            "Export failed: Audio track 1 cannot be read: none of its packets could be decoded" },
        { "video.mp4", "v:0", true, "Export failed: The video cannot be decoded: %1" },
        { "lost-start.ts", nullptr, true, "Export failed: The video cannot be decoded: %1" },
        { "one-packet.mp4", "v:0", false, "(no error)" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString source = makeClip(path(row.name), clip);
        if (row.stream) {
            ASSERT_GT(damagePackets(source, row.stream, [&](int i) { return row.everyPacket || i == 5; }), 0);
        } else {
            ASSERT_TRUE(damageStart(source, 4096));
            ASSERT_EQ(streamsOfType(ffprobe(source), "video").at(0)["width"].toInt(), 0) << "the size is lost";
        }
        QString expected = row.text;
        if (expected.contains(QLatin1String("%1"))) {
            const QString words = decodeError(source);
            ASSERT_FALSE(words.isEmpty()) << "ffmpeg decodes the video";
            expected = expected.arg(words);
        }
        EXPECT_EQ(exportError(source), expected);
        EXPECT_EQ(QFileInfo::exists(path("out.mp4")), row.text == QLatin1String("(no error)"));
        QFile::remove(path("out.mp4"));
    }
}

// What ffmpeg decodes of a source whose start is lost or whose pictures come late, the export
// writes, at the times ffmpeg decodes them, and the import reads its picture's size; where
// ffmpeg decodes nothing, the export says why. A transport stream picked up 2 s into a
// 10-second keyframe interval has its first parameter sets 8 s in, past what the probe reads
// (ffmpeg's decoding reads on to them). An AVI whose first 4 kB are lost, its header with
// them, leaves the raw MPEG-4 stream of its pictures whole, which ffmpeg reads as such. A
// transport stream may list a video whose PID carries the program's clock and nothing else.
TEST_F(ExportReadingTest, WhatFfmpegDecodesOfALostOrLateStartIsExported)
{
    const auto clip = [](double seconds) {
        return QStringList { "-f", "lavfi", "-i",
            QStringLiteral("testsrc2=size=160x96:rate=25:duration=%1").arg(seconds), "-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds) };
    };
    const QStringList transportStream { "-c:v", "libx264", "-preset", "ultrafast", "-g", "250", "-keyint_min", "250",
        "-sc_threshold", "0", "-c:a", "aac", "-f", "mpegts" };
    // The byte where the video packet shown `seconds` after the first begins, at a packet's start.
    const auto videoAt = [](const QString& source, double seconds) {
        const QByteArray out = runTool("ffprobe",
            { "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,pos", "-of", "csv=p=0",
                source });
        std::optional<double> first;
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> fields = line.split(',');
            if (fields.size() < 2)
                continue;
            first = first.value_or(fields[0].toDouble());
            if (fields[0].toDouble() >= *first + seconds)
                return fields[1].toLongLong() / 188 * 188;
        }
        return qint64(0);
    };
    const QString late = makeClip(path("late.ts"), clip(30) + transportStream);
    ASSERT_TRUE(dropStart(late, videoAt(late, 2)));
    const QString avi = makeClip(path("camera.avi"), clip(8) + QStringList { "-c:v", "mpeg4", "-c:a", "pcm_s16le" });
    ASSERT_TRUE(damageStart(avi, 4096));
    ASSERT_EQ(
        runTool("ffprobe", { "-v", "quiet", "-show_entries", "format=format_name", "-of", "csv=p=0", avi }).trimmed(),
        "m4v");
    const QString clockOnly = makeClip(path("clock-only.ts"), clip(3) + transportStream);
    ASSERT_GT(emptyPid(clockOnly, 0x100), 0);

    const struct {
        QString source;
        size_t decoded; // by ffmpeg: frames, or the packets it finds where it decodes none
        QString text; // the export's failure, if any
    } rows[] = {
        { late, 500, {} },
        { avi, 200, {} },
        { clockOnly, 0, QStringLiteral("Export failed: Reader failed: The video stream carries no pictures.") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source.toStdString());
        const std::vector<QJsonObject> video = streamsOfType(ffprobe(row.source), "video");
        ASSERT_EQ(video.size(), 1u);
        if (!row.text.isEmpty()) {
            // ffmpeg finds no packet to decode, and so fails.
            EXPECT_EQ(videoPackets(row.source).size(), row.decoded);
            EXPECT_EQ(exportError(row.source), row.text);
            continue;
        }
        const std::vector<double> decoded = decodedFrameTimes(row.source);
        ASSERT_EQ(decoded.size(), row.decoded);
        if (row.source == late) {
            EXPECT_EQ(video[0]["width"].toInt(), 0) << "the probe stops before the parameter sets";
            EXPECT_GE(decoded.front(), 7.0);
        }
        const MediaInfo info = MediaProbe::probe(row.source);
        ASSERT_TRUE(info.video);
        EXPECT_EQ(QSize(info.video->width, info.video->height), QSize(160, 96));
        const std::vector<double> written = frameTimes(exportClip(row.source, 0, std::nullopt));
        ASSERT_EQ(written.size(), decoded.size());
        for (size_t k = 0; k < written.size(); ++k)
            EXPECT_NEAR(written[k], decoded[k], 0.001) << "frame " << k;
        QFile::remove(path("out.mp4"));
    }
}

// A bad block on a camera card: a stretch of a transport stream overwritten with zeros or
// 0xFF, longer than the demuxer searches for its sync at once, so that it answers "try
// again" on its way through. The export passes over it as over damaged packets, untrimmed
// and trimmed across it: the frames written are those ffmpeg decodes, at their times (the
// one before the stretch held over it), and the sound lasts as the picture.
TEST_F(ExportReadingTest, ADamagedStretchIsPassedOver)
{
    // Grain keeps the file large: the stretch is a part of it.
    const QStringList picture { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=10,noise=alls=12:allf=t" };
    const QStringList sound { "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=10" };
    const QStringList coding { "-c:v", "libx264", "-preset", "ultrafast", "-qp", "4", "-pix_fmt", "yuv420p", "-g", "25",
        "-c:a", "aac", "-f", "mpegts" };
    const struct {
        const char* name;
        QStringList container;
        qsizetype bytes;
        char fill;
    } rows[] = {
        { "zeros.ts", {}, 200000, '\0' },
        { "ones.m2ts", { "-mpegts_m2ts_mode", "1" }, 131072, '\xff' },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString source = makeClip(path(row.name), picture + sound + coding + row.container);
        ASSERT_TRUE(damageMiddle(source, row.bytes, row.fill));
        const std::vector<double> decodable = decodedFrameTimes(source);
        ASSERT_GT(decodable.size(), 150u);
        ASSERT_LT(decodable.size(), 250u) << "the stretch loses frames";

        for (const auto& [from, to] :
            { std::pair { 0.0, std::optional<double>() }, std::pair { 3.0, std::optional(8.0) } }) {
            SCOPED_TRACE(from);
            // Each frame shows until the next one that decodes; the one on screen at the span's
            // start shows from 0.
            std::vector<double> expected;
            for (const size_t k : framesOfSpan(decodable, from, to))
                expected.push_back(std::max(0.0, decodable[k] - from));
            const QString out
                = exportClip(source, from, to, QStringLiteral("out-%1-%2").arg(from).arg(row.name) + ".mp4");
            const std::vector<double> written = frameTimes(out);
            ASSERT_EQ(written.size(), expected.size());
            for (size_t k = 0; k < written.size(); ++k)
                EXPECT_NEAR(written[k], expected[k], 0.001) << "frame " << k;
            const std::vector<QJsonObject> audio = streamsOfType(ffprobe(out), "audio");
            ASSERT_EQ(audio.size(), 1u);
            const double video = streamsOfType(ffprobe(out), "video").at(0)["duration"].toString().toDouble();
            EXPECT_NEAR(audio[0]["duration"].toString().toDouble(), video, 0.05) << "the sound lasts as the picture";
        }
    }
}

} // namespace
