#pragma once

#include "Export/ExportSpan.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/StreamClock.h"

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class MediaDecoder;
class MediaInput;

// The packets of one export's source, from a keyframe at or before its span's start.
//
// A seek lands on such a keyframe in an indexed file; in MPEG-TS it may land past it, and the
// frames up to the next keyframe would be lost. So the first frame decoded from where a seek
// lands is checked, and reading starts further back while it shows too late; from the file's
// start at the worst. What the check read is handed out again. After a seek, video packets
// before the first keyframe are left out: a decoder given them makes frames of pictures it
// never saw.
class SpanReader {
public:
    // Reads `input` for `span`; `video` decodes its stream `videoIndex` for the check, and is
    // flushed after it.
    SpanReader(std::unique_ptr<MediaInput> input, int videoIndex, MediaDecoder& video, const ExportSpan& span);
    ~SpanReader();

    // Finds where reading starts: nothing to find for a span from the source's start. Gives up
    // when `stopping` answers true. Throws MediaError.
    void start(const std::function<bool()>& stopping);
    // The next packet, valid until the next call; null at the input's end. Throws MediaError.
    const AVPacket* next();
    // The latest time, in decoding order, of the packets handed out so far, whatever their
    // stream: how far into the source reading has got. Minus infinity before the first.
    double reached() const { return m_reached; }

private:
    std::optional<double> firstFrameTime(const std::function<bool()>& stopping);

    std::unique_ptr<MediaInput> m_input;
    int m_videoIndex;
    MediaDecoder& m_video;
    ExportSpan m_span;
    StreamClock m_videoClock;
    PacketPtr m_packet;
    std::deque<PacketPtr> m_pending; // read by the check, handed out first
    bool m_awaitingKeyframe = false;
    double m_reached = -std::numeric_limits<double>::infinity();
};
