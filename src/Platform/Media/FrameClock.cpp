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
    m_nextStart = end(start, frame->pkt_duration);
    return start;
}

int64_t FrameClock::end(int64_t start, int64_t duration) const
{
    return start + (duration > 0 ? duration : m_nominalTicks);
}
