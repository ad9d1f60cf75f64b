/*
 * Positions a source for decoding from a chosen time, then hands its packets out one at a time.
 * start() forgets the previous reading, seeks to the keyframe the timeline names and buffers the
 * packets read while checking that a keyframe follows. next() drains that buffer before reading
 * on, skips video until a keyframe after a seek, and checks each video time for a restart. After a
 * lookup through timelineToSearch(), start() is needed again.
 */
#include "Platform/Media/SpanReader.h"

#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/SourceTimeline.h"

#include <algorithm>
#include <utility>

SpanReader::SpanReader(std::unique_ptr<SourceTimeline> timeline, int videoIndex)
    : m_timeline(std::move(timeline))
    , m_videoIndex(videoIndex)
    , m_packet(makePacket())
{
}

SpanReader::~SpanReader() = default;

bool SpanReader::start(double from, const std::function<bool()>& stopping)
{
    m_pending.clear();
    m_awaitingKeyframe = false;
    m_reached = -std::numeric_limits<double>::infinity();
    m_readsFrom.reset();
    // Cleared whatever happens, so a later start(0) rewinds instead of assuming the file is still
    // untouched.
    const bool atStart = std::exchange(m_atStart, false);
    // Only containers whose times may start again can hold recordings joined end to end.
    const AVFormatContext* fmt = m_timeline->input().context();
    m_resets.reset();
    if (fmt->iformat->flags & AVFMT_TS_DISCONT)
        m_resets.emplace(fmt->streams[m_videoIndex]);
    // At time 0 with nothing read yet, the file already stands at its start, so no seek or rewind
    // is needed.
    if (MediaTime::begunBy(from, 0) && atStart)
        return true;
    if (!MediaTime::begunBy(from, 0)) {
        if (const std::optional<double> point = m_timeline->readPoint(m_videoIndex, from, stopping)) {
            // When the seek fails or no keyframe follows, control falls through to rewinding to
            // the file's start.
            if (m_timeline->readFrom(m_videoIndex, *point) && readsFromKeyframe(stopping)) {
                m_awaitingKeyframe = true;
                m_readsFrom = point;
                return true;
            }
        }
    }
    // Drops packets buffered by a failed keyframe check, so they are not handed out after the
    // rewind.
    m_pending.clear();
    if (stopping && stopping())
        return false;
    m_timeline->rewind();
    return true;
}

// Reads up to the first video keyframe, keeping every packet: false when the file ends first.
bool SpanReader::readsFromKeyframe(const std::function<bool()>& stopping)
{
    while (!(stopping && stopping())) {
        PacketPtr packet = makePacket();
        if (!m_timeline->read(packet.get()))
            return false;
        const AVPacket* p = m_pending.emplace_back(std::move(packet)).get();
        if (p->stream_index == m_videoIndex && (p->flags & AV_PKT_FLAG_KEY))
            return true;
    }
    return false;
}

const AVPacket* SpanReader::next()
{
    AVPacket* packet = m_packet.get();
    for (;;) {
        // Releases the previous packet's data, which is why a returned pointer holds only until
        // the next call.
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
            if (const auto reset = m_resets ? m_resets->follow(TimestampReset::Stamp::of(packet)) : std::nullopt)
                throw reset->error();
        }
        if (const std::optional<double> time = m_timeline->clock(packet->stream_index).decodeTime(packet))
            m_reached = std::max(m_reached, *time);
        return packet;
    }
}
