// The export reads sources as cameras, phones and editing programs write them: trims in
// every container and keyframe spacing, audio whose format shows only once it starts, and
// audio whose format changes where two recordings were joined.
#include "Export/FakeScoreboard.h"
#include "Media/MediaTestSupport.h"

#include "Export/ExportError.h"
#include "Export/ExportManager.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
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
        const QString& output = QStringLiteral("out.mp4"))
    {
        ExportRequest r;
        r.videoPath = source;
        r.outputPath = path(output);
        r.initialScore = FakeScoreboard::score(0);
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

// A sound track none of whose packets can be decoded is named, not dropped from the file.
TEST_F(ExportReadingTest, UnreadableSoundIsNamed)
{
    const QString source = makeClip(path("broken.mp4"),
        { "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=25:duration=1", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
            "aac" });
    ASSERT_GT(damageAudioPackets(source, [](int) { return true; }), 40);
    EXPECT_EQ(exportError(source), "Export failed: Audio track 1 cannot be read: none of its packets could be decoded");
    EXPECT_TRUE(QDir(m_dir.path()).entryList({ "out*" }).isEmpty());
}

} // namespace
