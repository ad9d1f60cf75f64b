#include "Platform/Media/SpanReader.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/SourceTimeline.h"

#include <algorithm>

namespace {

// How far past the span's start the check reads without meeting a video keyframe before it
// gives up on the seek: well beyond any keyframe spacing a camera writes, and it bounds
// what the check holds.
constexpr double kKeyframeSlack = 5.0;

} // namespace

SpanReader::SpanReader(std::unique_ptr<SourceTimeline> timeline, int videoIndex, double from)
    : m_timeline(std::move(timeline))
    , m_videoIndex(videoIndex)
    , m_from(from)
    , m_packet(makePacket())
{
}

SpanReader::~SpanReader() = default;

bool SpanReader::start(const std::function<bool()>& stopping)
{
    // Only containers whose times may start again can hold recordings joined end to end; in
    // them every packet carries its decode time.
    const AVFormatContext* fmt = m_timeline->input().context();
    if (fmt->iformat->flags & AVFMT_TS_DISCONT)
        m_resets.emplace(fmt->streams[m_videoIndex]);
    if (MediaTime::begunBy(m_from, 0))
        return true;
    if (const auto frame = m_timeline->frameAt(m_videoIndex, m_from)) {
        if (m_timeline->readFrom(m_videoIndex, frame->keyframeSeek) && readsFromKeyframe(frame->start, stopping)) {
            m_awaitingKeyframe = true;
            return true;
        }
    }
    m_pending.clear();
    if (stopping && stopping())
        return false;
    m_timeline->rewind();
    return true;
}

// Reads up to the first video keyframe, keeping every packet: whether it is shown by the
// frame's start, so that decoding from it reaches that frame.
bool SpanReader::readsFromKeyframe(double frameStart, const std::function<bool()>& stopping)
{
    const StreamClock clock = m_timeline->clock(m_videoIndex);
    while (!(stopping && stopping())) {
        PacketPtr packet = makePacket();
        if (!m_timeline->read(packet.get()))
            return false;
        const AVPacket* p = m_pending.emplace_back(std::move(packet)).get();
        if (p->stream_index != m_videoIndex)
            continue;
        const int64_t shown = StreamClock::showOrder(p);
        if (p->flags & AV_PKT_FLAG_KEY)
            return shown != AV_NOPTS_VALUE && MediaTime::begunBy(clock.seconds(shown), frameStart);
        if (const std::optional<double> decoded = clock.decodeTime(p);
            decoded && *decoded > frameStart + kKeyframeSlack)
            return false;
    }
    return false;
}

const AVPacket* SpanReader::next()
{
    AVPacket* packet = m_packet.get();
    for (;;) {
        av_packet_unref(packet);
        if (!m_pending.empty()) {
            av_packet_move_ref(packet, m_pending.front().get());
            m_pending.pop_front();
        } else if (!m_timeline->read(packet)) {
            return nullptr;
        }
        if (packet->stream_index == m_videoIndex) {
            if (m_awaitingKeyframe && !(packet->flags & AV_PKT_FLAG_KEY))
                continue;
            m_awaitingKeyframe = false;
            if (const auto reset = m_resets ? m_resets->follow(packet->pos, packet->dts) : std::nullopt)
                throw reset->error();
        }
        if (const std::optional<double> time = m_timeline->clock(packet->stream_index).decodeTime(packet))
            m_reached = std::max(m_reached, *time);
        return packet;
    }
}
