#pragma once

#include "Platform/Media/FilterChain.h"
#include "Platform/Media/LibavPtr.h"

// Turns decoded audio of one format (sample rate, sample format, channel layout) into the
// mix's: planar float stereo at `outputRate`, a mono stream on both sides at full level.
// Times go along: a frame's pts in 1/its sample rate comes out in 1/outputRate.
class AudioConverter {
public:
    // For frames shaped like `first`. Throws MediaError.
    AudioConverter(const AVFrame* first, int outputRate);
    ~AudioConverter() { av_channel_layout_uninit(&m_layout); }
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    // Whether `frame` has the format this converter was built for.
    bool accepts(const AVFrame* frame) const;
    // Takes the frame's reference, leaving it blank; nullptr flushes what the resampler still holds.
    void push(AVFrame* frame);
    // The next converted frame; false when more input is needed or the input has ended.
    bool pull(AVFrame* frame);

private:
    int m_sampleRate = 0;
    AVSampleFormat m_format = AV_SAMPLE_FMT_NONE;
    AVChannelLayout m_layout {};
    int m_outputRate = 0;
    FilterChain m_chain;
};
