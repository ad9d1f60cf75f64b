#include "Platform/Media/SourceTimeline.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaTime.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A frame's time at the stream's nominal rate, in its ticks; 0 when it names no rate.
int64_t nominalFrameTicks(const AVStream* stream)
{
    for (const AVRational rate : { stream->avg_frame_rate, stream->r_frame_rate })
        if (rate.num > 0 && rate.den > 0)
            return std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base));
    return 0;
}

// A packet of the looked-up stream, in its ticks.
struct Packet {
    int64_t shown = 0;
    int64_t decoded = 0;
    int64_t duration = 0;
    bool keyframe = false;
};

} // namespace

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
    return FrameClock(clock(streamIndex), nominalFrameTicks(m_input->context()->streams[streamIndex]));
}

std::optional<FrameTime> SourceTimeline::frameAt(int streamIndex, double seconds)
{
    AVFormatContext* fmt = m_input->context();
    if (streamIndex < 0 || unsigned(streamIndex) >= fmt->nb_streams || !std::isfinite(seconds))
        return std::nullopt;
    const FrameClock frames = frameClock(streamIndex);
    const StreamClock& clock = frames.clock();
    // Frames that have begun by `seconds` start by `last`.
    const double last = seconds + MediaTime::kSameInstant;

    PacketPtr packet = makePacket();
    // Reads the stream's packets from where readFrom(`to`) reads, until `take` says stop.
    const auto scan = [&](double to, const std::function<bool(const Packet&)>& take) {
        if (!readFrom(streamIndex, to))
            return false;
        while (read(packet.get())) {
            const AVPacket& p = *packet;
            const Packet read { StreamClock::showOrder(&p), StreamClock::decodeOrder(&p), p.duration,
                (p.flags & AV_PKT_FLAG_KEY) != 0 };
            const bool more = p.stream_index != streamIndex || (p.flags & AV_PKT_FLAG_DISCARD)
                || read.decoded == AV_NOPTS_VALUE || take(read);
            av_packet_unref(packet.get());
            if (!more)
                break;
        }
        return true;
    };

    // Where reading starts: the target first, then ever further back. A seek lands on a
    // keyframe in an indexed file, but anywhere in a transport stream (a search by decode
    // times), from where frames decoded earlier and shown by then are never read.
    double aim = last;
    double stepBack = 0.5;
    std::optional<double> previousLanding;
    for (;;) {
        std::optional<double> landing, keyShown, keyDecoded, next;
        std::optional<Packet> found; // the latest begun by then
        const bool scanned = scan(aim, [&](const Packet& p) {
            const double shown = clock.seconds(p.shown);
            const double decoded = clock.seconds(p.decoded);
            if (!landing)
                landing = decoded;
            if (shown <= last) {
                if (!found || p.shown >= found->shown)
                    found = p;
                if (p.keyframe) {
                    keyShown = shown;
                    keyDecoded = decoded;
                }
            } else if (!next || shown < *next) {
                next = shown;
            }
            // A frame is decoded no later than it is shown: once decoding reaches the next
            // frame's start, no later packet shows before it.
            return !(next && decoded >= *next);
        });
        if (!scanned)
            return std::nullopt;
        // From a keyframe shown by then on, every frame shown by then was read. A seek to
        // the keyframe's showing time reads from it where the file's index lists keyframes
        // by that time (MP4, Matroska); a search by decode times passes it there when it
        // shows after frames decoded after it (B-frames), and needs its decode time.
        if (keyShown) {
            std::optional<double> reached;
            scan(*keyShown, [&](const Packet& p) {
                reached = clock.seconds(p.decoded);
                return false;
            });
            const bool byShowing = reached && *reached <= *keyDecoded;
            const double end = next.value_or(clock.seconds(frames.end(found->shown, found->duration)));
            return FrameTime { clock.seconds(found->shown), end, byShowing ? *keyShown : *keyDecoded };
        }
        // Back to the file's start without one: no frame shows that early.
        if (!landing || (previousLanding && *landing >= *previousLanding))
            return std::nullopt;
        previousLanding = landing;
        aim = std::min(aim, *landing) - stepBack;
        stepBack *= 2;
    }
}

// Seeks as players do, to the last place to read from at or before the time.
bool SourceTimeline::readFrom(int streamIndex, double keyframeSeek)
{
    const int64_t to = clock(streamIndex).ticksAt(keyframeSeek);
    return avformat_seek_file(m_input->context(), streamIndex, INT64_MIN, to, to, 0) >= 0;
}

void SourceTimeline::rewind()
{
    m_input = std::make_unique<MediaInput>(m_input->path());
}

bool SourceTimeline::read(AVPacket* packet) const
{
    return m_input->read(packet);
}
