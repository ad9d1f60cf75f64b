#pragma once

#include "Platform/Media/AudioConverter.h"
#include "Platform/Media/FilterChain.h"
#include "Platform/Media/LibavPtr.h"

#include <memory>
#include <vector>

// Mixes decoded audio streams into one stereo track at 44,100 Hz: each stream is cut to a
// span of the source timeline and moved so that the span starts at 0, then all are summed
// at unity gain (a mono stream goes to both sides at full level) and clipped to full scale.
// Output frames are planar float of 1,024 samples, what the AAC encoder takes.
//
// A stream's format need not be known up front and may change from one frame to the next
// (recordings joined into one file): each input converts what it is given.
class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kFrameSize = 1024;

    // `inputs` streams; `start` and `end` in seconds on the source timeline. Throws MediaError.
    AudioMixer(size_t inputs, double start, double end);

    // A decoded frame of input `index`, its pts in 1/its sample rate from the source's start.
    // nullptr ends that input.
    void push(size_t index, AVFrame* frame);
    // The next mixed frame; false when more input is needed or the mix has ended.
    bool pull(AVFrame* frame);

private:
    // Hands what input `index`'s converter has ready to the mix.
    void drain(size_t index);

    std::vector<std::unique_ptr<AudioConverter>> m_converters; // built by each input's first frame
    FilterChain m_chain;
    FramePtr m_converted;
};
