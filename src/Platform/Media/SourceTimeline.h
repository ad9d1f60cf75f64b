#pragma once

#include "Platform/Media/FrameClock.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/StreamClock.h"

#include <memory>
#include <optional>

class MediaInput;

// A video frame as the timeline places it, in seconds.
struct FrameTime {
    double start = 0; // when it is shown
    double end = 0; // when the next one is; for the last one, its own end (FrameClock)
    // Where SourceTimeline::readFrom() reads from to decode it, and from nothing earlier: its
    // keyframe's showing time or, where a seek there would pass that keyframe, its decode
    // time.
    double keyframeSeek = 0;
    bool operator==(const FrameTime&) const = default;
};

// One source file on the program's timeline, read by the player's frame lookup and the
// export alike: its streams' clocks, the clock of their decoded frames, which video frame is
// on screen at a time (MediaTime::begunBy) and where decoding must start to show it. So the
// frame the editor shows at a time is the frame the export draws at that time.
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

    // The frame of stream `streamIndex` on screen at `seconds`: the last one begun by then.
    // None when none has. Reads the packets from the latest keyframe shown by then, without
    // decoding. Throws MediaError.
    std::optional<FrameTime> frameAt(int streamIndex, double seconds);

    // Reads on from a frame's keyframeSeek, by stream `streamIndex`'s clock: from its
    // keyframe, or a little before it. False when the file cannot seek there; reading then
    // goes on from where it was.
    bool readFrom(int streamIndex, double keyframeSeek);
    // Reads on from the file's start. It is opened anew: in a transport stream a seek to the
    // start may land after it.
    void rewind();
    // The next packet; false at the file's end. Throws MediaError.
    bool read(AVPacket* packet) const;

private:
    std::unique_ptr<MediaInput> m_input;
};
