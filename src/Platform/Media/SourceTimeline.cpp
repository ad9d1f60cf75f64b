#include "Platform/Media/SourceTimeline.h"

#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaTime.h"

#include <algorithm>
#include <cmath>

namespace {

// How many packets past a keyframe decoding may take before its picture comes out: far
// beyond any decoder's delay.
constexpr int kDecoderDelay = 64;
// How often the seek for a keyframe steps further back when it lands after the keyframe,
// doubling the step each time: from half a second to over two minutes.
constexpr int kSeekSteps = 9;

// A frame's time at the stream's nominal rate, in its ticks; 0 when it names no rate.
int64_t nominalFrameTicks(const AVStream* stream)
{
    const AVRational rate = StreamClock::nominalFrameRate(stream);
    return rate.num > 0 ? std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base)) : 0;
}

// Where the file's header says the stream ends, in its ticks; none where libav estimated it
// (from packets' times or the bit rate) or does not know it.
std::optional<int64_t> statedEnd(const AVFormatContext* fmt, const AVStream* stream)
{
    if (fmt->duration_estimation_method != AVFMT_DURATION_FROM_STREAM || stream->start_time == AV_NOPTS_VALUE
        || stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
        return std::nullopt;
    return stream->start_time + stream->duration;
}

// A packet of the looked-up stream, in its ticks.
struct StreamPacket {
    int64_t decoded = 0;
    std::optional<int64_t> shown; // none without a showing time of its own
    int64_t duration = 0;
    bool keyframe = false;
};

// The stream's packets from where the timeline reads now on, packets without any time and
// discarded ones passed over, until `take` says stop or the file ends.
template <typename Take> void readStream(const SourceTimeline& timeline, int streamIndex, Take take)
{
    PacketPtr packet = makePacket();
    while (timeline.read(packet.get())) {
        const AVPacket& p = *packet;
        const int64_t decoded = StreamClock::decodeOrder(&p);
        const bool skip = p.stream_index != streamIndex || (p.flags & AV_PKT_FLAG_DISCARD) || decoded == AV_NOPTS_VALUE;
        const StreamPacket read { decoded, p.pts != AV_NOPTS_VALUE ? std::optional(p.pts) : std::nullopt, p.duration,
            (p.flags & AV_PKT_FLAG_KEY) != 0 };
        av_packet_unref(packet.get());
        if (!skip && !take(read))
            return;
    }
}

} // namespace

struct SourceTimeline::Keyframe {
    int64_t decoded = 0;
    std::optional<int64_t> shown;
};

SourceTimeline::SourceTimeline(std::unique_ptr<MediaInput> input)
    : m_input(std::move(input))
{
}

SourceTimeline::~SourceTimeline() = default;

StreamClock SourceTimeline::clock(int streamIndex) const
{
    return StreamClock(*m_input, streamIndex);
}

FrameClock SourceTimeline::frameClock(int streamIndex) const
{
    const AVFormatContext* fmt = m_input->context();
    const AVStream* stream = fmt->streams[streamIndex];
    return FrameClock(clock(streamIndex), nominalFrameTicks(stream), statedEnd(fmt, stream));
}

std::optional<double> SourceTimeline::readPoint(int streamIndex, double seconds, const std::function<bool()>& stopping)
{
    const AVFormatContext* fmt = m_input->context();
    if (streamIndex < 0 || unsigned(streamIndex) >= fmt->nb_streams || !std::isfinite(seconds))
        return std::nullopt;
    const StreamClock clock = this->clock(streamIndex);
    const auto stopped = [&] { return stopping && stopping(); };

    // Where reading starts: the target first, then ever further back. A seek lands on a
    // keyframe in an indexed file, but anywhere in a transport stream (a search by decode
    // times), from where keyframes decoded earlier are never read.
    double aim = MediaTime::latestBegunBy(seconds);
    double stepBack = 0.5;
    std::optional<double> previousLanding;
    while (!stopped()) {
        if (!readFrom(streamIndex, aim))
            return std::nullopt;
        std::optional<double> landing;
        std::vector<Keyframe> keyframes; // in decoding order
        // A frame is decoded no later than it is shown: no keyframe decoded after the target
        // is shown by then.
        readStream(*this, streamIndex, [&](const StreamPacket& p) {
            const double decoded = clock.seconds(p.decoded);
            if (!landing)
                landing = decoded;
            if (!MediaTime::begunBy(decoded, seconds))
                return false;
            if (p.keyframe)
                keyframes.push_back({ p.decoded, p.shown });
            return !stopped();
        });
        for (auto key = keyframes.rbegin(); key != keyframes.rend() && !stopped(); ++key) {
            // A keyframe without a showing time shows no earlier than it is decoded.
            if (!MediaTime::begunBy(clock.seconds(key->shown.value_or(key->decoded)), seconds))
                continue;
            const std::optional<double> seek = seekTo(streamIndex, *key);
            if (!seek)
                return std::nullopt;
            if (key->shown)
                return seek;
            if (const std::optional<double> first = firstFrameFrom(streamIndex, *seek);
                first && MediaTime::begunBy(*first, seconds))
                return seek;
        }
        // Back to the file's start without one: no keyframe shows that early.
        if (!landing || (previousLanding && *landing >= *previousLanding))
            return std::nullopt;
        previousLanding = landing;
        aim = std::min(aim, *landing) - stepBack;
        stepBack *= 2;
    }
    return std::nullopt;
}

// The start of the first picture decoded from `seek` on, read as SpanReader reads it: from the
// first video keyframe. After a seek, a program stream's packets carry the times the demuxer
// guesses until it finds its place again; the decoder's time for that picture is the one the
// export and the editor's paused picture give it.
std::optional<double> SourceTimeline::firstFrameFrom(int streamIndex, double seek)
{
    if (!readFrom(streamIndex, seek))
        return std::nullopt;
    MediaDecoder decoder(m_input->context()->streams[streamIndex]);
    FrameClock frames = frameClock(streamIndex);
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    int sent = 0;
    while (sent < kDecoderDelay && read(packet.get())) {
        if (packet->stream_index == streamIndex && !(packet->flags & AV_PKT_FLAG_DISCARD)
            && (sent > 0 || (packet->flags & AV_PKT_FLAG_KEY))) {
            decoder.send(packet.get());
            ++sent;
        }
        av_packet_unref(packet.get());
        if (sent > 0 && decoder.receive(frame.get()))
            return frames.clock().seconds(frames.start(frame.get()));
    }
    decoder.send(nullptr);
    if (sent > 0 && decoder.receive(frame.get()))
        return frames.clock().seconds(frames.start(frame.get()));
    return std::nullopt;
}

// Where readFrom() reads from the keyframe, or from a little before it: its showing time
// where the file's index lists keyframes by that time (MP4, Matroska); where a search by
// decode times passes it there (a keyframe shown after frames decoded after it), its decode
// time; and stepping further back where even that passes it.
std::optional<double> SourceTimeline::seekTo(int streamIndex, const Keyframe& keyframe)
{
    const StreamClock clock = this->clock(streamIndex);
    std::vector<double> tries;
    if (keyframe.shown)
        tries.push_back(clock.seconds(*keyframe.shown));
    const double decoded = clock.seconds(keyframe.decoded);
    double step = 0.5;
    tries.push_back(decoded);
    for (int i = 0; i < kSeekSteps; ++i, step *= 2)
        tries.push_back(decoded - step);
    for (const double seek : tries) {
        if (!readFrom(streamIndex, seek))
            return std::nullopt;
        std::optional<int64_t> reached;
        readStream(*this, streamIndex, [&](const StreamPacket& p) {
            reached = p.decoded;
            return false;
        });
        if (reached && *reached <= keyframe.decoded)
            return seek;
    }
    return std::nullopt;
}

std::optional<FrameTime> SourceTimeline::frameAt(int streamIndex, double seconds, const std::function<bool()>& stopping)
{
    const std::optional<double> from = readPoint(streamIndex, seconds, stopping);
    if (!from || !readFrom(streamIndex, *from))
        return std::nullopt;
    const FrameClock frames = frameClock(streamIndex);
    const StreamClock& clock = frames.clock();
    std::optional<StreamPacket> found; // the latest begun by then
    std::optional<double> next;
    bool timed = true;
    bool keyed = false;
    readStream(*this, streamIndex, [&](const StreamPacket& p) {
        // Decoding starts at the keyframe: packets before it show no frame.
        if (!(keyed = keyed || p.keyframe))
            return true;
        if (!(timed = p.shown.has_value()))
            return false;
        const double shown = clock.seconds(*p.shown);
        if (MediaTime::begunBy(shown, seconds)) {
            if (!found || *p.shown >= *found->shown)
                found = p;
        } else if (!next || shown < *next) {
            next = shown;
        }
        // A frame is decoded no later than it is shown: once decoding reaches the next
        // frame's start, no later packet shows before it.
        return !(next && clock.seconds(p.decoded) >= *next) && !(stopping && stopping());
    });
    if (!timed || !found || (stopping && stopping()))
        return std::nullopt;
    return FrameTime { clock.seconds(*found->shown),
        next.value_or(clock.seconds(frames.lastEnd(*found->shown, found->duration))) };
}

std::optional<double> SourceTimeline::listedKeyframe(int streamIndex, double seconds) const
{
    // Transport and program streams list the keyframes their seeks have passed; others what
    // they read so far.
    const AVFormatContext* fmt = m_input->context();
    AVStream* stream = fmt->streams[streamIndex];
    if (!(fmt->iformat->flags & (AVFMT_GENERIC_INDEX | AVFMT_TS_DISCONT))
        && avformat_index_get_entries_count(stream) > 0) {
        const StreamClock clock = this->clock(streamIndex);
        if (const AVIndexEntry* entry
            = avformat_index_get_entry_from_timestamp(stream, clock.ticksAt(seconds), AVSEEK_FLAG_BACKWARD))
            return clock.seconds(entry->timestamp);
    }
    return std::nullopt;
}

// Seeks as players do, to the last place to read from at or before the time.
bool SourceTimeline::readFrom(int streamIndex, double seek)
{
    const int64_t to = clock(streamIndex).ticksAt(seek);
    return avformat_seek_file(m_input->context(), streamIndex, INT64_MIN, to, to, 0) >= 0;
}

void SourceTimeline::rewind()
{
    // A file whose times may start again is opened anew: in a transport stream a seek to the
    // start may land after it. Others seek there, as to any place before their first packet.
    AVFormatContext* fmt = m_input->context();
    const int64_t start = fmt->start_time == AV_NOPTS_VALUE ? 0 : fmt->start_time;
    if ((fmt->iformat->flags & AVFMT_TS_DISCONT) || avformat_seek_file(fmt, -1, INT64_MIN, start, start, 0) < 0)
        m_input = std::make_unique<MediaInput>(m_input->path());
}

bool SourceTimeline::read(AVPacket* packet) const
{
    return m_input->read(packet);
}
