/*
 * Mixes in stages: each input's AudioPlacer yields frames on the span's timeline, a per-input
 * AudioConverter turns them into 44,100 Hz planar float stereo, and the result waits in that
 * input's FIFO. pull drives mixFrame, which fills every FIFO, sums as many samples as all
 * unfinished inputs have, stamps the sum with a running sample count and sends it through a
 * clipping chain that hands out 1,024-sample frames. Once every input is drained, the leftovers
 * are mixed and the chain is flushed.
 */
#include "Platform/Media/AudioMixer.h"

#include "Platform/Media/MediaError.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr int kChannels = 2;

// A planar float stereo frame of `samples` samples at the mix's rate, silent.
FramePtr silentFrame(int samples)
{
    FramePtr frame = makeFrame();
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = AudioMixer::kSampleRate;
    av_channel_layout_default(&frame->ch_layout, kChannels);
    frame->nb_samples = samples;
    MediaError::check(av_frame_get_buffer(frame.get(), 0));
    av_samples_set_silence(frame->extended_data, 0, samples, kChannels, AV_SAMPLE_FMT_FLTP);
    return frame;
}

} // namespace

AudioMixer::AudioMixer(size_t inputs, double start, double end)
    : m_clip(AVMEDIA_TYPE_AUDIO,
        { QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=fltp:channel_layout=stereo").arg(kSampleRate) },
        // Through 16-bit samples to clip the sum to full scale, as a 16-bit mix would.
        QStringLiteral("aformat=sample_fmts=s16,aformat=sample_fmts=fltp:sample_rates=%1:channel_layouts=stereo")
            .arg(kSampleRate))
    , m_placed(makeFrame())
    , m_converted(makeFrame())
    , m_part(silentFrame(kFrameSize))
{
    for (size_t i = 0; i < inputs; ++i) {
        // Sized for one mixed frame; av_audio_fifo_write grows it when more arrives.
        AudioFifoPtr waiting(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, kChannels, kFrameSize));
        if (!waiting)
            throw std::bad_alloc();
        m_inputs.push_back({ AudioPlacer(start, end), nullptr, std::move(waiting), false });
    }
    m_clip.setOutputFrameSize(kFrameSize);
}

void AudioMixer::push(size_t index, const AVFrame* frame, const std::optional<AudioPlacer::Stamp>& stamp)
{
    m_inputs.at(index).placer.push(frame, stamp);
}

void AudioMixer::lose(size_t index)
{
    m_inputs.at(index).placer.lose();
}

void AudioMixer::end(size_t index)
{
    Input& input = m_inputs.at(index);
    // A repeated end is ignored, so the placer is finished once.
    if (input.ended)
        return;
    input.ended = true;
    input.placer.finish();
}

void AudioMixer::fill(size_t index)
{
    Input& input = m_inputs[index];
    AVFrame* placed = m_placed.get();
    // Stops at a frame's worth, so a long gap's silence is converted only as far as the mix needs.
    while (!input.drained && av_audio_fifo_size(input.waiting.get()) < kFrameSize) {
        if (input.placer.pull(placed)) {
            if (input.converter && !input.converter->accepts(placed))
                endConversion(index); // a new format: what the old one still holds goes first
            if (!input.converter)
                input.converter = std::make_unique<AudioConverter>(placed, kSampleRate);
            input.converter->push(placed);
            av_frame_unref(placed);
            drainConverted(index);
        } else if (input.ended) {
            // Only an ended input whose placer is empty flushes its converter and counts as
            // drained.
            endConversion(index);
            input.drained = true;
        } else {
            // A live input with nothing ready: the mix waits for more pushes.
            return;
        }
    }
}

void AudioMixer::endConversion(size_t index)
{
    Input& input = m_inputs[index];
    if (!input.converter)
        return;
    input.converter->push(nullptr);
    drainConverted(index);
    input.converter.reset();
}

void AudioMixer::drainConverted(size_t index)
{
    Input& input = m_inputs[index];
    AVFrame* converted = m_converted.get();
    while (input.converter->pull(converted)) {
        const int rc = av_audio_fifo_write(
            input.waiting.get(), reinterpret_cast<void**>(converted->extended_data), converted->nb_samples);
        // Unreferenced before the check so a failed write does not keep the frame's buffers.
        av_frame_unref(converted);
        MediaError::check(rc);
    }
}

// Each input is one unbroken run of samples from the span's start (see AudioPlacer): the n-th
// samples of all of them sound together. An input that has not ended holds the mix back until it
// has sound there; one that has ended is silent from its end on.
bool AudioMixer::mixFrame()
{
    int samples = kFrameSize;
    bool allDrained = true;
    int longest = 0;
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        fill(i);
        const Input& input = m_inputs[i];
        const int waiting = av_audio_fifo_size(input.waiting.get());
        longest = std::max(longest, waiting);
        if (!input.drained) {
            allDrained = false;
            samples = std::min(samples, waiting);
        }
    }
    // E.g. a live input holding 300 samples and a drained one holding 700 mix 300 now; once all
    // are drained, the longest, capped at 1,024, sets the size.
    if (allDrained)
        samples = std::min(kFrameSize, longest);
    if (samples == 0) {
        // The chain's end is sent once, so pull can still collect its last frames afterwards.
        if (allDrained && !m_mixEnded) {
            m_mixEnded = true;
            m_clip.send(0, nullptr);
        }
        return false;
    }
    FramePtr sum = silentFrame(samples);
    for (Input& input : m_inputs) {
        // An input with fewer samples reads fewer; the rest of the sum stays silent for it.
        const int read
            = av_audio_fifo_read(input.waiting.get(), reinterpret_cast<void**>(m_part->extended_data), samples);
        MediaError::check(read);
        for (int c = 0; c < kChannels; ++c) {
            float* to = reinterpret_cast<float*>(sum->extended_data[c]);
            const float* from = reinterpret_cast<const float*>(m_part->extended_data[c]);
            for (int k = 0; k < read; ++k)
                to[k] += from[k];
        }
    }
    // pts counts samples from the span's start, matching the chain's 1/44,100 time base.
    sum->pts = m_mixed;
    m_mixed += samples;
    m_clip.send(0, sum.get());
    return true;
}

bool AudioMixer::pull(AVFrame* frame)
{
    while (!m_clip.receive(frame)) {
        // After mixFrame gives nothing, one more receive collects what the end-of-stream flush let
        // out.
        if (!mixFrame())
            return m_clip.receive(frame);
    }
    return true;
}
