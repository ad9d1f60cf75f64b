// The export's sound stage, driven as the export drives it (a source timeline read from the
// span's start, every packet handed to ExportAudio), on tones: where the span's edges cut the
// sound, a gap in its timestamps, sound that starts after the picture. The mix is checked as
// it leaves the stage, before any encoder.
#include "Media/MediaTestSupport.h"

#include "Export/ExportAudio.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/SourceTimeline.h"
#include "Platform/Media/SpanReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MediaTestSupport;

namespace {

// A 100 Hz tone: a period of 441 samples in the mix, long enough that a fit of its phase tells
// where sound lies to a small part of a sample without mistaking one period for another.
constexpr double kTone = 100;
constexpr double kPeriod = kDecodedAudioRate / kTone;

// The mix of the clip's sound over `span`, as interleaved stereo at the mix's rate (what
// decodeAudio() gives), each frame checked to follow on from the one before.
std::vector<float> mix(const QString& clip, const ExportSpan& span)
{
    auto timeline = std::make_unique<SourceTimeline>(std::make_unique<MediaInput>(clip));
    const MediaInfo info = MediaProbe::describe(timeline->input());
    std::vector<float> samples;
    bool ended = false;
    ExportAudio stage(timeline->input(), info.audio, span, [&](const AVFrame* frame) {
        if (!frame) {
            ended = true;
            return;
        }
        EXPECT_FALSE(ended);
        EXPECT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
        EXPECT_EQ(frame->sample_rate, kDecodedAudioRate);
        EXPECT_EQ(frame->pts, int64_t(samples.size() / 2));
        const auto* left = reinterpret_cast<const float*>(frame->extended_data[0]);
        const auto* right = reinterpret_cast<const float*>(frame->extended_data[1]);
        for (int k = 0; k < frame->nb_samples; ++k)
            samples.insert(samples.end(), { left[k], right[k] });
    });
    EXPECT_FALSE(stage.empty());
    SpanReader reader(std::move(timeline), info.video->streamIndex);
    EXPECT_TRUE(reader.start(span.start));
    while (!stage.done()) {
        const AVPacket* packet = reader.next();
        if (!packet)
            break;
        stage.read(packet);
    }
    stage.finish();
    EXPECT_TRUE(ended) << "the encoder is told the mix has ended";
    return samples;
}

// The longest run of silent samples (left channel) in `samples`: its first sample and the one
// after its last. A tone's zero crossings are quiet for a sample at most.
std::pair<size_t, size_t> longestSilence(const std::vector<float>& samples)
{
    std::pair<size_t, size_t> longest { 0, 0 };
    size_t start = 0;
    for (size_t k = 0; k <= samples.size() / 2; ++k) {
        if (k < samples.size() / 2 && std::abs(samples[2 * k]) < 1e-3f)
            continue;
        if (k - start > longest.second - longest.first)
            longest = { start, k };
        start = k + 1;
    }
    return longest;
}

class ExportAudioTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Two seconds of black picture at 25 frames a second and `sound`.
    QString clip(const QString& name, const QStringList& sound, const QStringList& coding)
    {
        return makeClip(path(name),
            QStringList { "-f", "lavfi", "-i", "color=black:size=64x48:rate=25:duration=2" } + sound
                + QStringList { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p" } + coding);
    }

    // The tone from phase 0 at 48 kHz, for `seconds`, in frames of 480 samples (10 ms), then
    // `filters`.
    static QStringList tone(double seconds, const QString& filters = {})
    {
        return { "-f", "lavfi", "-i",
            QStringLiteral("aevalsrc='0.5*sin(2*PI*%1*t)':sample_rate=48000:nb_samples=480:duration=%2%3")
                .arg(kTone)
                .arg(seconds)
                .arg(filters.isEmpty() ? QString() : "," + filters) };
    }

    QTemporaryDir m_dir;
};

// A span that starts and ends inside AAC frames (of 1,024 samples at 48 kHz: 0.51 s and 1.23 s
// are 23.9 and 57.7 frames in) keeps the sound ffmpeg's own decode cuts there: as many samples,
// the first and the last where that decode puts them, to a sample.
TEST_F(ExportAudioTest, TheSpansEdgesCutTheSoundWhereFfmpegDoes)
{
    const QStringList aac { "-c:a", "aac", "-b:a", "192k" };
    const QString sources[] = {
        clip("edges.mp4", tone(2), aac),
        clip("edges.ts", tone(2), aac + QStringList { "-f", "mpegts" }),
    };
    constexpr ExportSpan kSpan { 0.51, 1.23 };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        const std::vector<float> ours = mix(source, kSpan);
        const std::vector<float> theirs = decodeAudio(source, QStringLiteral("atrim=start=0.51:end=1.23"));
        ASSERT_NEAR(double(theirs.size() / 2), (kSpan.end - kSpan.start) * kDecodedAudioRate, 1)
            << "ffmpeg's cut is the fixture's span";
        EXPECT_NEAR(double(ours.size() / 2), double(theirs.size() / 2), 1);
        const size_t window = size_t(std::lround(10 * kPeriod));
        if (ours.size() / 2 < 2 * window)
            continue;
        const size_t last = std::min(ours.size(), theirs.size()) / 2 - window;
        for (const size_t from : { size_t(0), last }) {
            const ToneFit reference = fitTone(theirs, from, 10, kTone, 0);
            const ToneFit fit = fitTone(ours, from, 10, kTone, reference.start);
            // At 0.35: ffmpeg's mono to stereo lowers the tone.
            ASSERT_GT(reference.amplitude, 0.3) << "the fixture's tone, from sample " << from;
            EXPECT_GT(fit.amplitude, 0.4) << "from sample " << from;
            EXPECT_NEAR(fit.start, reference.start, 0.5) << "the tone's place from sample " << from;
        }
    }
}

// Where the sound's timestamps jump 40 ms ahead at 1 s, the gap is silence of exactly that
// length, and the tone after it is where its timestamps put it; sound that starts after the
// picture (0.5 s in) is preceded by silence, from the span's start, to its first sample. PCM in
// Matroska: its times are exact, its samples untouched by a codec.
TEST_F(ExportAudioTest, SoundLiesWhereItsTimestampsPutIt)
{
    const QStringList pcm { "-c:a", "pcm_s16le" };
    // Every frame from 1 s on, 40 ms later.
    const QString gap = clip("gap.mkv", tone(2, "asetpts='PTS+gte(T\\,0.9999)*0.04/TB'"), pcm);
    const QString late = clip("late.mkv", QStringList { "-itsoffset", "0.5" } + tone(1.5), pcm);
    struct Case {
        const char* name;
        QString source;
        ExportSpan span;
        size_t silenceFrom, silenceTo; // in samples of the mix
        double toneStart; // where the tone after the silence, from phase 0, would have started
    };
    const Case cases[] = {
        { "a gap", gap, { 0, 2 }, 44100, 45864, 1764 },
        { "a gap, from 0.3 s", gap, { 0.3, 2 }, 30870, 32634, 1764 - 13230 },
        { "sound after the picture", late, { 0, 2 }, 0, 22050, 22050 },
        { "sound after the picture, from 0.2 s", late, { 0.2, 2 }, 0, 13230, 13230 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> samples = mix(c.source, c.span);
        EXPECT_NEAR(double(samples.size() / 2), (c.span.end - c.span.start) * kDecodedAudioRate, 1);
        const auto [from, to] = longestSilence(samples);
        EXPECT_NEAR(double(from), double(c.silenceFrom), 2) << "the silence's start";
        EXPECT_NEAR(double(to), double(c.silenceTo), 2) << "the silence's end";
        const ToneFit after = fitTone(samples, c.silenceTo + size_t(kPeriod), 10, kTone, c.toneStart);
        EXPECT_GT(after.amplitude, 0.4);
        EXPECT_NEAR(after.start, c.toneStart, 0.5) << "the tone after the silence";
        if (c.silenceFrom > 0) {
            const ToneFit before = fitTone(samples, 0, 10, kTone, -c.span.start * kDecodedAudioRate);
            EXPECT_NEAR(before.start, -c.span.start * kDecodedAudioRate, 0.5) << "the tone before the gap";
        }
    }
}

} // namespace
