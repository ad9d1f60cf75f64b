#pragma once

#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/TimestampReset.h"

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class SourceTimeline;

// The packets of a source from where decoding must start to show the frame on screen at a
// time (an export's span's start, the editor's paused picture): that frame's keyframe
// (SourceTimeline::readPoint). Where the file cannot seek there, and for a time before the
// first keyframe, reading starts at the file's start. After a seek, video
// packets before the keyframe are left out: a decoder given them makes frames of pictures it
// never saw. Video times that start again partway, or jump further ahead than any pause
// (recordings joined end to end, where a sampling of the file passed over the join), fail the
// reading (TimestampReset::Follower).
class SpanReader {
public:
    // Reads the timeline's source, whose video is stream `videoIndex`.
    SpanReader(std::unique_ptr<SourceTimeline> timeline, int videoIndex);
    ~SpanReader();

    const SourceTimeline& timeline() const { return *m_timeline; }
    // The source for a lookup, which moves the reading: start() again after one.
    SourceTimeline& timelineToSearch()
    {
        m_atStart = false;
        return *m_timeline;
    }

    // Reads from where decoding must start to show the frame on screen at `from`, forgetting
    // what was read before. False when `stopping` answered true meanwhile. Throws MediaError.
    bool start(double from, const std::function<bool()>& stopping = {});
    // The next packet, valid until the next call; null at the input's end. Throws MediaError,
    // of kind joinedRecordings where a later recording's video starts.
    const AVPacket* next();
    // Where start() read from: what SourceTimeline::readFrom() took, none for the file's start.
    std::optional<double> readsFrom() const { return m_readsFrom; }
    // The latest time, in decoding order, of the packets handed out so far, whatever their
    // stream: how far into the source reading has got. Minus infinity before the first.
    double reached() const { return m_reached; }

private:
    bool readsFromKeyframe(const std::function<bool()>& stopping);

    std::unique_ptr<SourceTimeline> m_timeline;
    int m_videoIndex;
    PacketPtr m_packet;
    bool m_atStart = true; // nothing read since the file was opened
    std::optional<double> m_readsFrom;
    std::deque<PacketPtr> m_pending; // read by the check of where reading starts, handed out first
    bool m_awaitingKeyframe = false;
    std::optional<TimestampReset::Follower> m_resets; // of the video, from where reading starts
    double m_reached = -std::numeric_limits<double>::infinity();
};
