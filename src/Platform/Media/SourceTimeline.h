#pragma once

#include "Platform/Media/FrameClock.h"
#include "Platform/Media/FrameTime.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/StreamClock.h"

#include <functional>
#include <memory>
#include <optional>

class MediaInput;

// One source file on the program's timeline, read by the player and the export alike: its
// streams' clocks, the clock of their decoded frames, which video frame is on screen at a
// time (FrameTime::endedBy) and where decoding must start to show it.
//
// It owns an opening of the file and moves its read position: one thread at a time.
class SourceTimeline {
public:
    // Takes over an opened file.
    explicit SourceTimeline(std::unique_ptr<MediaInput> input);
    ~SourceTimeline();

    const MediaInput& input() const { return *m_input; }
    StreamClock clock(int streamIndex) const;
    FrameClock frameClock(int streamIndex) const;

    // Where decoding must start to show the frame of stream `streamIndex` on screen at
    // `seconds`: what readFrom() takes to read from the latest keyframe shown by then, or
    // from a little before it. A keyframe's packet tells when it is shown or, where it has no
    // showing time of its own (a program stream's), its decoder does, from where reading
    // starts after that seek. None when no keyframe is shown by then (reading starts at the
    // file's start), or when `stopping` answers true. Throws MediaError.
    std::optional<double> readPoint(int streamIndex, double seconds, const std::function<bool()>& stopping = {});

    // The frame of stream `streamIndex` on screen at `seconds` (the last one begun by then),
    // by its packets' times. None when no frame has begun by then, and where a packet it
    // needs has no showing time of its own: the decoder gives such a frame its time (see
    // VideoReader::frameAt). Throws MediaError.
    std::optional<FrameTime> frameAt(int streamIndex, double seconds, const std::function<bool()>& stopping = {});

    // The time of the latest keyframe of stream `streamIndex` at or before `seconds` that the
    // file's index lists (its decode time in MP4, its showing time in Matroska): no reading.
    // None where there is no index (transport and program streams list only what has been
    // read) or it lists none by then.
    std::optional<double> listedKeyframe(int streamIndex, double seconds) const;

    // Reads on from `seek`, by stream `streamIndex`'s clock: the last place to read from at
    // or before it. False when the file cannot seek there; reading then goes on from where it
    // was.
    bool readFrom(int streamIndex, double seek);
    // Reads on from the file's start.
    void rewind();
    // The next packet; false at the file's end. Throws MediaError.
    bool read(AVPacket* packet) const;

private:
    struct Keyframe;
    std::optional<double> firstFrameFrom(int streamIndex, double seek);
    std::optional<double> seekTo(int streamIndex, const Keyframe& keyframe);

    std::unique_ptr<MediaInput> m_input;
};
