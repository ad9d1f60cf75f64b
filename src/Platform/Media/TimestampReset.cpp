#include "Platform/Media/TimestampReset.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/StreamClock.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Stamp = TimestampReset::Stamp;

// Byte positions sampled evenly over the file.
constexpr int kEvenSamples = 256;
// Near either end of the file, closer than the even spacing, positions this far from the
// end and at twice, four times... that: a short recording at either end is not passed over.
constexpr int64_t kEndStep = 64 * 1024;
// What one sample reads at most, a few frames even at 100 Mbit/s: beyond that lie other
// streams or damage, not the video.
constexpr int64_t kSampleBytes = 4 * 1024 * 1024;
// Decoding goes on within one recording; a time that goes back from where it had got to by more
// than this is a join, one that goes back less a glitch, or the rounding of frame lengths. Half
// a frame at 25 frames a second.
constexpr double kMargin = 0.02;
// Two consecutive packets whose times rise by no more than this vouch for each other: a
// damaged time rarely lands so close to its neighbour's.
constexpr double kTrustedRise = 1.0;
// The longest pause within one recording. A camcorder's pause, a broadcast's dropout or a
// splice moves the clock on by seconds; a receiver that lost the signal for longer than this
// has lost the programme, and a clock further ahead is a later recording's. Far below the 50
// minutes of 90 kHz ticks (2^28) that an MP4 holds between a frame's decode and showing times.
constexpr double kLongestPause = 10 * 60;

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

// Adds to `stamps` the first two consecutive timed video packets at or after `position` that
// go on from one another as one recording's do; nothing when there are none near. A read
// failure ends the sample.
void sample(const MediaInput& reader, int streamIndex, int64_t position, const TimestampReset::Follower& rule,
    std::vector<Stamp>& stamps)
{
    AVFormatContext* fmt = reader.context();
    if (av_seek_frame(fmt, -1, position, AVSEEK_FLAG_BYTE) < 0)
        return;
    PacketPtr packet = makePacket();
    std::optional<Stamp> previous;
    try {
        while (avio_tell(fmt->pb) - position <= kSampleBytes && reader.read(packet.get())) {
            const Stamp stamp = Stamp::of(packet.get());
            const bool timed = packet->stream_index == streamIndex && stamp.timed() && stamp.position >= 0;
            av_packet_unref(packet.get());
            if (!timed)
                continue;
            if (previous && rule.goesOn(*previous, stamp)) {
                stamps.push_back(*previous);
                stamps.push_back(stamp);
                return;
            }
            previous = stamp;
        }
    } catch (const MediaError&) {
    }
}

void sortByPosition(std::vector<Stamp>& stamps)
{
    std::sort(stamps.begin(), stamps.end(), [](const Stamp& a, const Stamp& b) { return a.position < b.position; });
    stamps.erase(std::unique(stamps.begin(), stamps.end(),
                     [](const Stamp& a, const Stamp& b) { return a.position == b.position; }),
        stamps.end());
}

// The first join among `stamps` (in the file's order), and the index of the stamp it starts at.
std::optional<std::pair<TimestampReset, size_t>> firstJoin(const AVStream* stream, const std::vector<Stamp>& stamps)
{
    TimestampReset::Follower follower(stream);
    for (size_t i = 0; i < stamps.size(); ++i) {
        // The follower tells once the stamp after the join's first bears it out.
        if (const std::optional<TimestampReset> reset = follower.follow(stamps[i]))
            return std::pair { *reset, i - 1 };
    }
    return std::nullopt;
}

} // namespace

Stamp TimestampReset::Stamp::of(const AVPacket* packet)
{
    return { packet->pos, StreamClock::decodeOrder(packet), StreamClock::showOrder(packet), packet->duration,
        (packet->flags & AV_PKT_FLAG_KEY) && packet->pts != AV_NOPTS_VALUE };
}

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
    const Follower rule(stream);

    std::vector<Stamp> stamps;
    for (const int64_t position : samplePositions(size)) {
        if (stop())
            return std::nullopt;
        sample(*reader, streamIndex, position, rule, stamps);
    }
    for (;;) {
        sortByPosition(stamps);
        const auto join = firstJoin(stream, stamps);
        if (!join || join->first.step < 0)
            return join ? std::optional(join->first) : std::nullopt;
        // Between two samples far apart the clock moves on by the time the bytes between them
        // hold: a jump ahead counts where it lies between neighbouring packets. Halved until
        // no packet is found between the two, or the jump is spread over what lies between.
        const int64_t from = stamps[join->second - 1].position;
        const int64_t to = stamps[join->second].position;
        const size_t before = stamps.size();
        if (stop())
            return std::nullopt;
        sample(*reader, streamIndex, from + (to - from) / 2, rule, stamps);
        if (std::none_of(stamps.begin() + ptrdiff_t(before), stamps.end(),
                [&](const Stamp& s) { return s.position > from && s.position < to; }))
            return join->first;
    }
}

MediaError TimestampReset::error() const
{
    return MediaError(MediaError::Kind::joinedRecordings,
        QStringLiteral("The timestamps start again partway through (%1 s %2 at byte %3): the file holds recordings "
                       "joined end to end.")
            .arg(std::abs(step), 0, 'f', 2)
            .arg(step < 0 ? QStringLiteral("back") : QStringLiteral("ahead"))
            .arg(bytePosition));
}

TimestampReset::Follower::Follower(const AVStream* stream)
    : m_timeBase(stream->time_base)
    , m_wrapBits(stream->pts_wrap_bits)
    , m_frame(0)
    // As the decoder found on the file's first frames: none where the codec reorders nothing.
    , m_reorder(size_t(std::max(0, stream->codecpar->video_delay)))
{
    // The base rate is the lowest at which every time of the stream falls on a frame: its
    // frames last no shorter.
    const AVRational rate = stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        m_frame = av_rescale_q_rnd(1, av_inv_q(rate), m_timeBase, AV_ROUND_DOWN);
}

int64_t TimestampReset::Follower::ticks(double seconds) const
{
    return int64_t(seconds / av_q2d(m_timeBase));
}

int64_t TimestampReset::Follower::lengthOf(const Stamp& stamp) const
{
    // A length too long would make the next decode time seem to step back.
    if (stamp.duration > 0 && (m_frame == 0 || stamp.duration < m_frame))
        return stamp.duration;
    return m_frame;
}

std::optional<int64_t> TimestampReset::Follower::stepFrom(const Recording& recording, const Stamp& stamp) const
{
    // The step counts from where the earlier recording's decoding had got to.
    const std::optional<int64_t> late = recording.nextDecoded
        ? std::optional(stepBetween(m_wrapBits, *recording.nextDecoded, stamp.decoded))
        : std::nullopt;
    const bool decodeTimeGiven = tellsDecoding(stamp);
    if (decodeTimeGiven && recording.latestDecoded) {
        const int64_t step = stepBetween(m_wrapBits, *recording.latestDecoded, stamp.decoded);
        if (step <= 0)
            return late ? std::min(*late, step) : step;
    }
    // A packet with a showing time alone is decoded no later than shown. Frame lengths count only
    // across packets whose decode times are not known: frames of a variable rate come closer than
    // any length the stream names, while decode times given rise whatever their spacing.
    if (late && *late < -ticks(kMargin) && (!decodeTimeGiven || recording.lengthsSince))
        return late;
    // Frames are shown in order: none before the latest the decoder has shown, the earliest of
    // those it holds. The step counts from the latest showing time.
    if (recording.shown.size() > m_reorder && stepBetween(m_wrapBits, recording.shown.front(), stamp.shown) < 0)
        return stepBetween(m_wrapBits, recording.shown.back(), stamp.shown);
    // Nor is a keyframe shown before the frames decoded before it. The step counts from the
    // latest frame's end, a frame after it starts.
    if (stamp.key && !recording.shown.empty()) {
        const int64_t step = stepBetween(m_wrapBits, recording.shown.back(), stamp.shown);
        if (step <= 0)
            return step - lengthOf(stamp);
    }
    // The latest time may be a showing time, ahead of its packet's decode time.
    const int64_t step = stepBetween(m_wrapBits, recording.latest, stamp.decoded);
    if (step > ticks(kTrustedRise))
        return step;
    return std::nullopt;
}

void TimestampReset::Follower::take(Recording& recording, const Stamp& stamp) const
{
    if (stepBetween(m_wrapBits, recording.latest, stamp.decoded) > 0)
        recording.latest = stamp.decoded;
    if (tellsDecoding(stamp)) {
        if (!recording.latestDecoded || stepBetween(m_wrapBits, *recording.latestDecoded, stamp.decoded) > 0)
            recording.latestDecoded = stamp.decoded;
        recording.nextDecoded = stamp.decoded + lengthOf(stamp);
        recording.lengthsSince = false;
    } else {
        passOver(recording, stamp);
    }
    std::vector<int64_t>& shown = recording.shown;
    shown.insert(std::upper_bound(shown.begin(), shown.end(), stamp.shown,
                     [&](int64_t a, int64_t b) { return stepBetween(m_wrapBits, b, a) < 0; }),
        stamp.shown);
    if (shown.size() > m_reorder + 1)
        shown.erase(shown.begin());
}

void TimestampReset::Follower::passOver(Recording& recording, const Stamp& stamp) const
{
    if (recording.nextDecoded) {
        *recording.nextDecoded += lengthOf(stamp);
        recording.lengthsSince = true;
    }
}

bool TimestampReset::Follower::tellsDecoding(const Stamp& stamp) const
{
    return stamp.decoded != stamp.shown || m_reorder == 0;
}

TimestampReset::Follower::Recording TimestampReset::Follower::startingAt(const Stamp& first) const
{
    Recording recording { first.decoded, std::nullopt, std::nullopt, false, {} };
    take(recording, first);
    return recording;
}

bool TimestampReset::Follower::goesOn(const Stamp& from, const Stamp& next) const
{
    return !stepFrom(startingAt(from), next);
}

std::optional<TimestampReset> TimestampReset::Follower::follow(const Stamp& stamp)
{
    if (!stamp.timed())
        return std::nullopt;
    if (!m_recording) {
        m_recording = startingAt(stamp);
        return std::nullopt;
    }
    // The times as they went before come first: a damaged time close to them is no join. A
    // keyframe was decoded afresh: what goes on from it is a later recording's, whether or not
    // it could also go on from the times before.
    const std::optional<Unsure> unsure = std::exchange(m_unsure, std::nullopt);
    const std::optional<int64_t> step = stepFrom(*m_recording, stamp);
    if (unsure && (step || unsure->stamp.key) && !stepFrom(startingAt(unsure->stamp), stamp)) {
        m_recording = startingAt(unsure->stamp);
        take(*m_recording, stamp);
        if (unsure->step < -ticks(kMargin) || unsure->step > ticks(kLongestPause))
            return TimestampReset { unsure->stamp.position, double(unsure->step) * av_q2d(m_timeBase) };
        return std::nullopt; // a pause, or a glitch, within one recording
    }
    if (step) {
        m_unsure = Unsure { stamp, *step };
        passOver(*m_recording, stamp); // a frame decoded all the same
    } else {
        take(*m_recording, stamp);
    }
    return std::nullopt;
}
