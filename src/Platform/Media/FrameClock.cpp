#include "Platform/Media/FrameClock.h"

#include <algorithm>

FrameClock::FrameClock(const StreamClock& clock, int64_t nominalTicks, std::optional<int64_t> streamEnd)
    : m_clock(clock)
    , m_nominalTicks(nominalTicks)
    , m_streamEnd(streamEnd)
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

int64_t FrameClock::lastEnd(int64_t start, int64_t duration) const
{
    const int64_t own = end(start, duration);
    // A phone's uneven last frame, shorter than its average one, ends where the stream does and
    // keeps its own end; the nominal frame bounds the run-on where a header says more.
    if (!m_streamEnd || duration <= 0 || duration >= m_nominalTicks)
        return own;
    return std::max(own, std::min(start + m_nominalTicks, *m_streamEnd));
}
