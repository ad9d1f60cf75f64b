#pragma once

#include "Platform/Media/AudioConverter.h"
#include "Platform/Media/AudioPlacer.h"
#include "Platform/Media/FilterChain.h"
#include "Platform/Media/LibavPtr.h"

#include <memory>
#include <optional>
#include <vector>

// Mixes decoded audio streams into one stereo track at 44,100 Hz: each stream is placed on a
// span of the source timeline by its timestamps (AudioPlacer), the span starting at 0, then all
// are summed at unity gain (a mono stream goes to both sides at full level) and clipped to full
// scale. Output frames are planar float of 1,024 samples, what the AAC encoder takes, their pts
// in 1/44,100 from the span's start; the mix lasts as long as its longest stream.
//
// A stream's format need not be known up front and may change from one frame to the next
// (recordings joined into one file): each input converts what it is given. Sound is mixed as
// it is pulled, a frame at a time, so that a long gap's silence is never held whole.
class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kFrameSize = 1024;

    // `inputs` streams; `start` and `end` in seconds on the source timeline. Throws MediaError.
    AudioMixer(size_t inputs, double start, double end);

    // A decoded frame of input `index` and where its timestamp puts it (none without one).
    void push(size_t index, const AVFrame* frame, const std::optional<AudioPlacer::Stamp>& stamp);
    // Input `index` lost a frame (AudioPlacer::lose()).
    void lose(size_t index);
    // Ends input `index`.
    void end(size_t index);
    // Whether input `index` holds frames back, waiting for stamps (AudioPlacer::holding()).
    bool holding(size_t index) const { return m_inputs.at(index).placer.holding(); }
    // The next mixed frame; false when more input is needed or the mix has ended.
    bool pull(AVFrame* frame);

private:
    struct Input {
        AudioPlacer placer;
        // Built by the input's first frame, again when its format changes.
        std::unique_ptr<AudioConverter> converter;
        AudioFifoPtr waiting; // converted, not yet mixed
        bool ended = false; // no more frames come
        bool drained = false; // ended, and all its sound is waiting
    };

    // Converts what input `index`'s placer has ready until a mixed frame's worth waits, or
    // it has nothing more.
    void fill(size_t index);
    // Keeps what input `index`'s converter has ready for the mix.
    void drainConverted(size_t index);
    // Keeps what input `index`'s converter still holds, and lets it go.
    void endConversion(size_t index);
    // Sums the next frame that all inputs have sound for, or have ended before; false when
    // there is none yet.
    bool mixFrame();

    std::vector<Input> m_inputs;
    FilterChain m_clip;
    FramePtr m_placed;
    FramePtr m_converted;
    FramePtr m_part;
    bool m_mixEnded = false;
    int64_t m_mixed = 0; // samples mixed so far
};
