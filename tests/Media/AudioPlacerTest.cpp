#include "Platform/Media/AudioPlacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <optional>
#include <vector>

namespace {

// At 1,000 samples a second a sample lasts a millisecond; frames of ten samples, each sample
// holding its frame's number, so that the output shows which frame lies where (0: silence).
constexpr int kRate = 1000;
constexpr int kFrameSamples = 10;

FramePtr numberedFrame(int16_t number)
{
    FramePtr frame = makeFrame();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = kRate;
    av_channel_layout_default(&frame->ch_layout, 1);
    frame->nb_samples = kFrameSamples;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    std::fill_n(reinterpret_cast<int16_t*>(frame->data[0]), kFrameSamples, number);
    return frame;
}

// A stamp rounded to the millisecond, an exact one and one that may be a whole frame late.
AudioPlacer::Stamp rounded(double time)
{
    return { time, 0.001, 0 };
}
AudioPlacer::Stamp late(double time)
{
    return { time, 0, double(kFrameSamples) / kRate };
}

// In place of a stamp: the frame was lost (its packet could not be decoded).
AudioPlacer::Stamp lost()
{
    return { std::nan(""), 0, 0 };
}

// Adds the samples that come out to `samples`, checking that each frame's pts follows on from
// the one before.
void drain(AudioPlacer& placer, std::vector<int16_t>& samples)
{
    FramePtr frame = makeFrame();
    while (placer.pull(frame.get())) {
        EXPECT_EQ(frame->pts, int64_t(samples.size()));
        const auto* data = reinterpret_cast<const int16_t*>(frame->data[0]);
        samples.insert(samples.end(), data, data + frame->nb_samples);
        av_frame_unref(frame.get());
    }
}

std::vector<int16_t> run(std::initializer_list<std::pair<int16_t, int>> pieces)
{
    std::vector<int16_t> samples;
    for (const auto& [value, count] : pieces)
        samples.insert(samples.end(), size_t(count), value);
    return samples;
}

// `silence` samples of silence, then frames 1 to `frames` back to back.
std::vector<int16_t> afterSilence(int silence, int frames)
{
    std::vector<int16_t> samples(size_t(silence), 0);
    for (int16_t number = 1; number <= frames; ++number)
        samples.insert(samples.end(), size_t(kFrameSamples), number);
    return samples;
}

// Stamps as DVD LPCM's packets carry them, those of `frames` frames that lie back to back from
// `start` on: each late by an amount that drifts down by `drift` a frame from `lateness` and
// comes round by a whole frame where it would go below none.
std::vector<std::optional<AudioPlacer::Stamp>> drifting(int frames, double start, double lateness, double drift)
{
    std::vector<std::optional<AudioPlacer::Stamp>> stamps;
    const double frame = double(kFrameSamples) / kRate;
    for (int i = 0; i < frames; ++i) {
        double by = lateness - i * drift;
        if (by < -1e-9)
            by += frame;
        stamps.push_back(late(start + i * frame + by));
    }
    return stamps;
}

TEST(AudioPlacer, PlacesEachSampleWhereItsStampSays)
{
    struct Case {
        const char* name;
        double start, end; // the span
        std::vector<std::optional<AudioPlacer::Stamp>> stamps; // of frames 1, 2, ...
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        { "stamps a fraction of a sample off follow on untouched", 0, 1,
            { rounded(0), rounded(0.0104), rounded(0.0196), rounded(0.0301) },
            run({ { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 10 } }) },
        { "a gap is filled with silence", 0, 1, { rounded(0), rounded(0.015) },
            run({ { 1, 10 }, { 0, 5 }, { 2, 10 } }) },
        { "an overlap is dropped from the later frame", 0, 1, { rounded(0), rounded(0.005) },
            run({ { 1, 10 }, { 2, 5 } }) },
        { "a frame without a time first (after a seek) ends where the first timed one starts", 0, 1,
            { std::nullopt, rounded(0.015), std::nullopt }, run({ { 0, 5 }, { 1, 10 }, { 2, 10 }, { 3, 10 } }) },
        { "stamps that may be late place the run at the earliest start they allow", 0, 1,
            { late(0.004), late(0.010), late(0.027) }, run({ { 1, 10 }, { 2, 10 }, { 3, 10 } }) },
        { "a stream that begins late begins with silence", 0, 1, { rounded(0.003) }, run({ { 0, 3 }, { 1, 10 } }) },
        // Late by 9.5 ms at first, 0 after 1.9 s, then by almost a whole frame: only then do the
        // stamps pin the run's start, to 0.05 ms.
        { "stamps that may be late hold the run until they pin its start", 0, 3, drifting(200, 0.005, 0.0095, 0.00005),
            afterSilence(5, 200) },
        { "a frame without a time after a lost one ends where the next timed one starts", 0, 1,
            { rounded(0), lost(), std::nullopt, rounded(0.03) }, run({ { 1, 10 }, { 0, 10 }, { 3, 10 }, { 4, 10 } }) },
        { "the span cuts inside frames", 0.005, 0.025, { rounded(0), rounded(0.01), rounded(0.02) },
            run({ { 1, 5 }, { 2, 10 }, { 3, 5 } }) },
        { "sound before the span's start is dropped across whole frames", 0.025, 1,
            { rounded(0), rounded(0.01), rounded(0.02), rounded(0.03) }, run({ { 3, 5 }, { 4, 10 } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioPlacer placer(c.start, c.end);
        std::vector<int16_t> samples;
        int16_t number = 0;
        for (const std::optional<AudioPlacer::Stamp>& stamp : c.stamps) {
            ++number;
            if (stamp && std::isnan(stamp->time)) {
                placer.lose();
                continue;
            }
            placer.push(numberedFrame(number).get(), stamp);
            drain(placer, samples);
        }
        placer.finish();
        drain(placer, samples);
        EXPECT_EQ(samples, c.expected);
    }
}

} // namespace
