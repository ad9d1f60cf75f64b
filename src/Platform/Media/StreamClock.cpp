/*
 * Converts one stream's ticks to seconds and back, using the time base and container start time
 * read at construction; decodeTime combines decodeOrder with seconds.
 */
#include "Platform/Media/StreamClock.h"

#include "Platform/Media/MediaInput.h"

#include <algorithm>
#include <cmath>

StreamClock::StreamClock(const MediaInput& input, int streamIndex)
    : m_timeBase(input.context()->streams[streamIndex]->time_base)
    , m_unit(av_q2d(m_timeBase))
    , m_start(input.startTime())
{
}

int64_t StreamClock::ticksAt(double seconds) const
{
    // Within what a double holds exactly, far beyond any file's timestamps.
    return int64_t(std::floor(std::clamp(ticks(seconds) + kTickNoise, -9e18, 9e18)));
}

bool StreamClock::onTick(double seconds) const
{
    const double at = ticks(seconds);
    // 90000.0004 lies within the noise of 90000, so it counts as on a tick; 90000.5 does not.
    return std::abs(at - std::round(at)) <= kTickNoise;
}

AVRational StreamClock::nominalFrameRate(const AVStream* stream)
{
    // The average rate is tried before the base rate; a rate with a zero or negative part is
    // skipped.
    for (const AVRational rate : { stream->avg_frame_rate, stream->r_frame_rate })
        if (rate.num > 0 && rate.den > 0)
            return rate;
    return { 0, 1 };
}

int64_t StreamClock::decodeOrder(const AVPacket* packet)
{
    return packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
}

int64_t StreamClock::showOrder(const AVPacket* packet)
{
    return packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
}

std::optional<double> StreamClock::decodeTime(const AVPacket* packet) const
{
    const int64_t ticks = decodeOrder(packet);
    return ticks == AV_NOPTS_VALUE ? std::nullopt : std::optional(seconds(ticks));
}
