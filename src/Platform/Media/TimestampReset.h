#pragma once

#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/MediaError.h"

#include <cstdint>
#include <functional>
#include <optional>

class MediaInput;

// Where a file's timestamps start again partway through: recordings joined end to end
// (`cat a.ts b.ts > ab.ts`, as camcorder clips are often joined). libav reads such a file
// as the first recording alone, and the player cannot seek exactly across the reset, so
// the file is refused rather than followed.
//
// Only containers whose timestamps may be discontinuous (MPEG-TS, MPEG program streams)
// are looked at, and without reading them through: the video's decode times are sampled
// at a few hundred byte positions spread over the file, more densely towards its start and
// end. A reset is found where a later position's time lies before an earlier one's; one
// that goes back less than the time between two samples may pass unseen in a large file.
// Forward jumps and the 33-bit clock's wrap are one continuous recording.
struct TimestampReset {
    int64_t bytePosition = 0; // of the first video packet found after the reset
    double stepBack = 0; // how far its time lies before the latest time found earlier, seconds

    // The reset in the video stream `streamIndex` of `input`, none when there is none or
    // when `cancelled` answers true meanwhile. Reads through a second opening of the file,
    // so that `input` stays where it is.
    static std::optional<TimestampReset> find(
        const MediaInput& input, int streamIndex, const std::function<bool()>& cancelled = {});

    // The failure that refuses the file (MediaError::Kind::joinedRecordings).
    MediaError error() const;

    // Follows the decode times of one stream's packets as the file is read through, and tells
    // where they start again: the reset a sampling of the file may pass over. A time that
    // steps back, or jumps ahead, counts only once the next packet goes on from it: one
    // damaged time is no reset.
    class Follower {
    public:
        // Of `stream`, whose clock it copies.
        explicit Follower(const AVStream* stream);
        // The stream's next packet, at byte `position`, decoded at `ticks` (AV_NOPTS_VALUE:
        // no time). The reset, once the packets bear it out.
        std::optional<TimestampReset> follow(int64_t position, int64_t ticks);

    private:
        struct Stamp {
            int64_t position = 0;
            int64_t ticks = 0;
        };
        AVRational m_timeBase;
        int m_wrapBits;
        std::optional<int64_t> m_last; // the last time that went on as times go
        std::optional<Stamp> m_unsure; // a step back or jump ahead from there, to be borne out
    };
};
