#include "Platform/Media/TimestampReset.h"

#include "Platform/Media/MediaInput.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Byte positions sampled evenly over the file.
constexpr int kEvenSamples = 256;
// Near either end of the file, closer than the even spacing, positions this far from the
// end and at twice, four times... that: a short recording at either end is not passed over.
constexpr int64_t kEndStep = 64 * 1024;
// What one sample reads at most, a few frames even at 100 Mbit/s: beyond that lie other
// streams or damage, not the video.
constexpr int64_t kSampleBytes = 4 * 1024 * 1024;
// Two consecutive timed video packets whose decode times rise by no more than this vouch
// for each other: a damaged time rarely lands so close to its neighbour's.
constexpr double kTrustedRise = 1.0;
// Within one recording decode times rise with the position in the file; a step back of
// more than this is a reset. It stays below the step of a second recording that starts a
// tenth of a second before the first one's end (0.06 s at 25 frames a second).
constexpr double kMargin = 0.02;

// How far `to` lies after `from`, in a stream's ticks. libav carries times on across a wrap
// of the 33-bit clock by moving those on one side of a point a minute before the file's
// first time by a whole period. A reset past that point is moved too, and looks like a jump
// 26 hours ahead; so steps are read modulo the period, the nearer way round: no recording
// jumps ahead by half a period (13 hours).
int64_t stepBetween(int wrapBits, int64_t from, int64_t to)
{
    const int64_t period = wrapBits > 0 && wrapBits < 63 ? int64_t(1) << wrapBits : 0;
    int64_t step = to - from;
    if (period == 0)
        return step;
    step %= period;
    if (step >= period / 2)
        step -= period;
    else if (step < -period / 2)
        step += period;
    return step;
}

int64_t toTicks(AVRational timeBase, double seconds)
{
    return int64_t(seconds / av_q2d(timeBase));
}

// A video packet's place in the file and its decode time, in the stream's ticks.
struct Stamp {
    int64_t position = 0;
    int64_t ticks = 0;
};

std::vector<int64_t> samplePositions(int64_t size)
{
    std::vector<int64_t> positions;
    for (int i = 0; i < kEvenSamples; ++i)
        positions.push_back(size * i / kEvenSamples);
    for (int64_t distance = kEndStep; distance < size / kEvenSamples; distance *= 2) {
        positions.push_back(distance);
        positions.push_back(size - distance);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Adds to `stamps` the first two consecutive timed video packets at or after `position`
// whose decode times rise by at most `trustedRise` ticks; nothing when there are none near.
void sample(AVFormatContext* fmt, int streamIndex, int64_t position, int64_t trustedRise, std::vector<Stamp>& stamps)
{
    if (av_seek_frame(fmt, -1, position, AVSEEK_FLAG_BYTE) < 0)
        return;
    PacketPtr packet = makePacket();
    std::optional<Stamp> previous;
    while (avio_tell(fmt->pb) - position <= kSampleBytes && av_read_frame(fmt, packet.get()) >= 0) {
        const Stamp stamp { packet->pos, packet->dts };
        const bool timed = packet->stream_index == streamIndex && packet->dts != AV_NOPTS_VALUE && packet->pos >= 0;
        av_packet_unref(packet.get());
        if (!timed)
            continue;
        if (previous && stamp.ticks > previous->ticks && stamp.ticks - previous->ticks <= trustedRise) {
            stamps.push_back(*previous);
            stamps.push_back(stamp);
            return;
        }
        previous = stamp;
    }
}

} // namespace

std::optional<TimestampReset> TimestampReset::find(
    const MediaInput& input, int streamIndex, const std::function<bool()>& cancelled)
{
    const auto stop = [&] { return cancelled && cancelled(); };
    AVFormatContext* opened = input.context();
    if (!(opened->iformat->flags & AVFMT_TS_DISCONT) || streamIndex < 0 || unsigned(streamIndex) >= opened->nb_streams
        || stop())
        return std::nullopt;

    std::optional<MediaInput> reader;
    try {
        reader.emplace(input.path());
    } catch (const MediaError&) {
        return std::nullopt;
    }
    AVFormatContext* fmt = reader->context();
    const int64_t size = avio_size(fmt->pb);
    if (size <= 0 || unsigned(streamIndex) >= fmt->nb_streams)
        return std::nullopt;
    // The times as the packets carry them: no parser splits or joins frames, and no time
    // is made up for a packet without one. The other streams' packets still come back
    // between the video's, so that a sample stops reading where the video is missing.
    fmt->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    const AVStream* stream = fmt->streams[streamIndex];
    const double unit = av_q2d(stream->time_base);

    std::vector<Stamp> stamps;
    for (const int64_t position : samplePositions(size)) {
        if (stop())
            return std::nullopt;
        sample(fmt, streamIndex, position, toTicks(stream->time_base, kTrustedRise), stamps);
    }
    std::sort(stamps.begin(), stamps.end(), [](const Stamp& a, const Stamp& b) { return a.position < b.position; });
    stamps.erase(std::unique(stamps.begin(), stamps.end(),
                     [](const Stamp& a, const Stamp& b) { return a.position == b.position; }),
        stamps.end());

    const int64_t margin = toTicks(stream->time_base, kMargin);
    int64_t time = 0;
    int64_t latest = 0;
    for (size_t i = 1; i < stamps.size(); ++i) {
        time += stepBetween(stream->pts_wrap_bits, stamps[i - 1].ticks, stamps[i].ticks);
        if (time < latest - margin)
            return TimestampReset { stamps[i].position, double(latest - time) * unit };
        latest = std::max(latest, time);
    }
    return std::nullopt;
}

MediaError TimestampReset::error() const
{
    return MediaError(MediaError::Kind::joinedRecordings,
        QStringLiteral("The timestamps start again partway through (%1 s back at byte %2): the file holds recordings "
                       "joined end to end.")
            .arg(stepBack, 0, 'f', 2)
            .arg(bytePosition));
}

TimestampReset::Follower::Follower(const AVStream* stream)
    : m_timeBase(stream->time_base)
    , m_wrapBits(stream->pts_wrap_bits)
{
}

std::optional<TimestampReset> TimestampReset::Follower::follow(int64_t position, int64_t ticks)
{
    if (ticks == AV_NOPTS_VALUE)
        return std::nullopt;
    // Goes on from `from`: rises, by no more than two neighbours' times ever do.
    const auto goesOn = [&](int64_t from) {
        const int64_t step = stepBetween(m_wrapBits, from, ticks);
        return step >= -toTicks(m_timeBase, kMargin) && step <= toTicks(m_timeBase, kTrustedRise);
    };
    // The times as they went before come first: a damaged time close to them is no reset.
    const std::optional<Stamp> unsure = std::exchange(m_unsure, std::nullopt);
    if (unsure && !goesOn(*m_last) && goesOn(unsure->ticks)) {
        const int64_t step = stepBetween(m_wrapBits, *m_last, unsure->ticks);
        m_last = ticks;
        if (step < 0)
            return TimestampReset { unsure->position, -double(step) * av_q2d(m_timeBase) };
        return std::nullopt; // a jump ahead: a gap in one recording
    }
    if (!m_last || goesOn(*m_last))
        m_last = ticks;
    else
        m_unsure = Stamp { position, ticks };
    return std::nullopt;
}
