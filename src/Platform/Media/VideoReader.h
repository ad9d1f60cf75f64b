#pragma once

#include "Platform/Media/FrameSequence.h"
#include "Platform/Media/SpanReader.h"
#include "Platform/Media/VideoDecoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>

class SourceTimeline;

// A source's video decoded from the frame on screen at a time on, read and timed as the
// export reads and times it (SpanReader, VideoDecoder): the editor's paused picture, and the
// frame lookup where packets carry no times. One thread at a time.
class VideoReader {
public:
    // The video stream `streamIndex` of the timeline's source. Throws MediaError when it
    // cannot be decoded.
    VideoReader(std::unique_ptr<SourceTimeline> timeline, int streamIndex);
    ~VideoReader();

    const SourceTimeline& timeline() const { return m_reader.timeline(); }

    // Reads on from the frame on screen at `seconds`. False when `stopping` answered true
    // meanwhile. Throws MediaError.
    bool startAt(double seconds, const std::function<bool()>& stopping = {});
    // Until the next start, frames that start by `seconds` and are not the latest begun by
    // then are left undecoded where the decoder can (those no other frame refers to), as
    // players skip them on the way to a seek's target: reading there costs less. A frame
    // given still ends where it is said to: where the next frame starts, decoded or not.
    void passOver(double seconds);
    // Where startAt() read from (SpanReader::readsFrom()).
    std::optional<double> readsFrom() const { return m_reader.readsFrom(); }
    // The next frame from there, in showing order; none at the video's end, and when
    // `stopping` answers true. Throws MediaError.
    std::optional<FrameSequence::Frame> next(const std::function<bool()>& stopping = {});

    // Where decoding must start to show the frame on screen at `seconds` (SourceTimeline::
    // readPoint); none for the file's start, and when `stopping` answers true. Moves the
    // reading: startAt() again after it. Throws MediaError.
    std::optional<double> readPoint(double seconds, const std::function<bool()>& stopping = {});

    // The frame on screen at `seconds`: the first one not ended by then (FrameTime::endedBy),
    // else the last. By its packets' times where they have them, else decoded as the export
    // decodes it. Moves the reading: startAt() again after it. None without a frame, and
    // when `stopping` answers true. Throws MediaError.
    std::optional<FrameTime> frameAt(double seconds, const std::function<bool()>& stopping = {});

private:
    bool passesOver(const AVPacket* packet);
    void endBeforePassedOver(FrameSequence::Frame& frame);

    int m_streamIndex;
    SpanReader m_reader;
    VideoDecoder m_decoder;
    bool m_ended = false;
    std::optional<double> m_passOver;
    std::optional<int64_t> m_latestBegun; // of the packets read, the latest start begun by m_passOver
    std::set<int64_t> m_passedOver; // the starts of frames that may have been left undecoded
};
