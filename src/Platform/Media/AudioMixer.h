#pragma once

#include "Platform/Media/LibavPtr.h"

#include <vector>

// Mixes decoded audio streams into one stereo track at 44,100 Hz: each stream is cut to a
// span of the source timeline and moved so that the span starts at 0, then all are summed
// at unity gain (a mono stream goes to both sides at full level) and clipped to full scale.
// Output frames are planar float of 1,024 samples, what the AAC encoder takes.
class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kFrameSize = 1024;

    struct Input {
        int sampleRate = 0;
        AVSampleFormat format = AV_SAMPLE_FMT_NONE;
        AVChannelLayout layout {};
    };

    // `start` and `end` in seconds on the source timeline. Throws MediaError.
    AudioMixer(const std::vector<Input>& inputs, double start, double end);

    // A decoded frame of input `index`, its pts in 1/sampleRate units from the source's
    // start. nullptr ends that input.
    void push(size_t index, AVFrame* frame);
    // The next mixed frame; false when more input is needed or the mix has ended.
    bool pull(AVFrame* frame);

private:
    FilterGraphPtr m_graph;
    std::vector<AVFilterContext*> m_sources;
    AVFilterContext* m_sink = nullptr;
};
