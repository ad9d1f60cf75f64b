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
    drainPlaced(index);
    mix();
}

void AudioMixer::lose(size_t index)
{
    m_inputs.at(index).placer.lose();
    drainPlaced(index);
}

void AudioMixer::end(size_t index)
{
    Input& input = m_inputs.at(index);
    if (input.ended)
        return;
    input.placer.finish();
    drainPlaced(index);
    if (input.converter) {
        input.converter->push(nullptr);
        drainConverted(index);
        input.converter.reset();
    }
    input.ended = true;
    mix();
}

void AudioMixer::drainPlaced(size_t index)
{
    Input& input = m_inputs[index];
    AVFrame* placed = m_placed.get();
    while (input.placer.pull(placed)) {
        if (input.converter && !input.converter->accepts(placed)) {
            // A new format: what the old one still holds goes first.
            input.converter->push(nullptr);
            drainConverted(index);
            input.converter.reset();
        }
        if (!input.converter)
            input.converter = std::make_unique<AudioConverter>(placed, kSampleRate);
        input.converter->push(placed);
        av_frame_unref(placed);
        drainConverted(index);
    }
}

void AudioMixer::drainConverted(size_t index)
{
    Input& input = m_inputs[index];
    AVFrame* converted = m_converted.get();
    while (input.converter->pull(converted)) {
        const int rc = av_audio_fifo_write(
            input.waiting.get(), reinterpret_cast<void**>(converted->extended_data), converted->nb_samples);
        av_frame_unref(converted);
        MediaError::check(rc);
    }
}

// Each input is one unbroken run of samples from the span's start (see AudioPlacer): the n-th
// samples of all of them sound together. An input that has not ended holds the mix back until it
// has sound there; one that has ended is silent from its end on.
void AudioMixer::mix()
{
    for (;;) {
        int samples = kFrameSize;
        bool allEnded = true;
        int longest = 0;
        for (const Input& input : m_inputs) {
            const int waiting = av_audio_fifo_size(input.waiting.get());
            longest = std::max(longest, waiting);
            if (!input.ended) {
                allEnded = false;
                samples = std::min(samples, waiting);
            }
        }
        if (allEnded)
            samples = std::min(kFrameSize, longest);
        if (samples == 0) {
            if (allEnded && !m_mixEnded) {
                m_mixEnded = true;
                m_clip.send(0, nullptr);
            }
            return;
        }
        FramePtr sum = silentFrame(samples);
        for (Input& input : m_inputs) {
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
        sum->pts = m_mixed;
        m_mixed += samples;
        m_clip.send(0, sum.get());
    }
}

bool AudioMixer::pull(AVFrame* frame)
{
    return m_clip.receive(frame);
}
