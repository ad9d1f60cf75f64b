#include "Export/SpanReader.h"

#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"

#include <algorithm>
#include <cmath>

namespace {

// How far before the span's start reading begins when a seek lands too late, doubling at
// each try: the keyframe before is usually within a few seconds.
constexpr double kFirstStepBack = 1.0;
// How far past the span's start the check reads without a decoded frame before it calls the
// seek too late: well beyond any decoder's delay, and it bounds what the check holds.
constexpr double kDecoderSlack = 5.0;

void readInto(AVFormatContext* input, AVPacket* packet, bool& ended)
{
    const int rc = av_read_frame(input, packet);
    ended = rc == AVERROR_EOF;
    if (!ended)
        MediaError::check(rc);
}

} // namespace

SpanReader::SpanReader(std::unique_ptr<MediaInput> input, int videoIndex, MediaDecoder& video, const ExportSpan& span)
    : m_input(std::move(input))
    , m_videoIndex(videoIndex)
    , m_video(video)
    , m_span(span)
    , m_videoClock(*m_input, videoIndex)
    , m_packet(makePacket())
{
}

SpanReader::~SpanReader() = default;

void SpanReader::start(const std::function<bool()>& stopping)
{
    if (!m_span.trimmed())
        return;
    double target = m_span.start;
    double step = kFirstStepBack;
    while (!stopping()) {
        if (target <= 0
            || av_seek_frame(m_input->context(), m_videoIndex, m_videoClock.ticksAt(target), AVSEEK_FLAG_BACKWARD) < 0)
            break;
        m_pending.clear();
        const std::optional<double> first = firstFrameTime(stopping);
        m_video.flush();
        if (first && *first <= m_span.start + ExportSpan::kEpsilon) {
            m_awaitingKeyframe = true;
            return;
        }
        target -= step;
        step *= 2;
    }
    // From the start, as an export of the whole file reads it; a seek to the start may itself
    // land late in MPEG-TS, so the file is opened anew.
    m_pending.clear();
    m_input = std::make_unique<MediaInput>(m_input->path());
}

// The time of the first frame decoded from the read position, from its first keyframe on, or
// of a packet well past the span's start when none comes before it; none when the input ends
// first. Keeps every packet read.
std::optional<double> SpanReader::firstFrameTime(const std::function<bool()>& stopping)
{
    FramePtr frame = makeFrame();
    const auto decoded = [&]() -> std::optional<double> {
        if (!m_video.receive(frame.get()))
            return std::nullopt;
        // A frame without a time cannot be checked: it is taken as it comes.
        const int64_t pts = frame->best_effort_timestamp;
        return pts == AV_NOPTS_VALUE ? m_span.start : m_videoClock.seconds(pts);
    };
    bool keyed = false;
    while (!stopping()) {
        PacketPtr packet = makePacket();
        bool ended = false;
        readInto(m_input->context(), packet.get(), ended);
        if (ended)
            break;
        const AVPacket* p = m_pending.emplace_back(std::move(packet)).get();
        if (p->stream_index != m_videoIndex)
            continue;
        const std::optional<double> decodedAt = m_videoClock.decodeTime(p);
        if (decodedAt && *decodedAt > m_span.start + kDecoderSlack)
            return decodedAt;
        if (!(keyed = keyed || (p->flags & AV_PKT_FLAG_KEY)))
            continue;
        m_video.send(p);
        if (const std::optional<double> time = decoded())
            return time;
    }
    m_video.send(nullptr);
    return decoded();
}

const AVPacket* SpanReader::next()
{
    AVPacket* packet = m_packet.get();
    for (;;) {
        av_packet_unref(packet);
        if (!m_pending.empty()) {
            av_packet_move_ref(packet, m_pending.front().get());
            m_pending.pop_front();
        } else {
            bool ended = false;
            readInto(m_input->context(), packet, ended);
            if (ended)
                return nullptr;
        }
        if (packet->stream_index == m_videoIndex && m_awaitingKeyframe) {
            if (!(packet->flags & AV_PKT_FLAG_KEY))
                continue;
            m_awaitingKeyframe = false;
        }
        if (const std::optional<double> time = StreamClock(*m_input, packet->stream_index).decodeTime(packet))
            m_reached = std::max(m_reached, *time);
        return packet;
    }
}
