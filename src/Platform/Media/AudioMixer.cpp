#include "Platform/Media/AudioMixer.h"

#include <QStringList>

namespace {

QString mixOf(size_t inputs, double start, double end)
{
    QStringList chains;
    QString mixInputs;
    for (size_t i = 0; i < inputs; ++i) {
        // Cut on the source timeline, then start at 0; async padding keeps a stream that
        // begins late in its place instead of pulling it forward, and closes the seams
        // where a stream's format changed.
        const QString name = inputs == 1 ? QStringLiteral("in") : QStringLiteral("in%1").arg(i);
        chains << QStringLiteral("[%1]atrim=start=%2:end=%3,asetpts=PTS-%2/TB,aresample=async=1:first_pts=0[m%4]")
                      .arg(name)
                      .arg(start, 0, 'f', 6)
                      .arg(end, 0, 'f', 6)
                      .arg(i);
        mixInputs += QStringLiteral("[m%1]").arg(i);
    }
    // Through 16-bit samples to clip the sum to full scale, as a 16-bit mix would.
    chains << mixInputs
            + QStringLiteral("amix=inputs=%1:normalize=0:duration=longest:dropout_transition=0,"
                             "aformat=sample_fmts=s16,aformat=sample_fmts=fltp:sample_rates=%2:channel_layouts=stereo")
                  .arg(inputs)
                  .arg(AudioMixer::kSampleRate);
    return chains.join(';');
}

} // namespace

AudioMixer::AudioMixer(size_t inputs, double start, double end)
    : m_converters(inputs)
    , m_chain(AVMEDIA_TYPE_AUDIO,
          // Every input arrives converted to the mix's own format.
          QStringList(qsizetype(inputs),
              QStringLiteral("time_base=1/%1:sample_rate=%1:sample_fmt=fltp:channel_layout=stereo").arg(kSampleRate)),
          mixOf(inputs, start, end))
    , m_converted(makeFrame())
{
    m_chain.setOutputFrameSize(kFrameSize);
}

void AudioMixer::push(size_t index, AVFrame* frame)
{
    std::unique_ptr<AudioConverter>& converter = m_converters.at(index);
    if (!frame) {
        if (converter) {
            converter->push(nullptr);
            drain(index);
            converter.reset();
        }
        m_chain.send(index, nullptr);
        return;
    }
    if (converter && !converter->accepts(frame)) {
        // A new format: what the old one still holds goes first.
        converter->push(nullptr);
        drain(index);
        converter.reset();
    }
    if (!converter)
        converter = std::make_unique<AudioConverter>(frame, kSampleRate);
    converter->push(frame);
    drain(index);
}

void AudioMixer::drain(size_t index)
{
    AVFrame* converted = m_converted.get();
    while (m_converters[index]->pull(converted))
        m_chain.send(index, converted);
}

bool AudioMixer::pull(AVFrame* frame)
{
    return m_chain.receive(frame);
}
