#include "Platform/Media/FrameClock.h"

FrameClock::FrameClock(const StreamClock& clock, int64_t nominalTicks)
    : m_clock(clock)
    , m_nominalTicks(nominalTicks)
{
}

int64_t FrameClock::start(const AVFrame* frame)
{
    int64_t start = frame->best_effort_timestamp;
    if (start == AV_NOPTS_VALUE)
        start = m_nextStart.value_or(m_clock.ticksAt(0));
    int64_t duration = frame->pkt_duration;
    if (frame->sample_rate > 0 && frame->nb_samples > 0)
        duration = av_rescale_q(frame->nb_samples, { 1, frame->sample_rate }, m_clock.timeBase());
    m_nextStart = end(start, duration);
    return start;
}

int64_t FrameClock::end(int64_t start, int64_t duration) const
{
    return start + (duration > 0 ? duration : m_nominalTicks);
}
