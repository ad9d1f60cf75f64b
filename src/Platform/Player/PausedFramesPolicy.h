#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

// The rules by which the paused picture's worker (PausedFrames) spends its time: which newer
// request stops the work on an older one, and when it reads ahead while playing. Decisions
// alone: the times are given, the worker keeps them.
class PausedFramesPolicy {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    struct Request {
        enum class Kind { show, locate } kind = Kind::show;
        quint64 id = 0;
        double seconds = 0;
        bool inARun = false; // made while another was waiting or being answered
    };
    // When a frame read ahead was read.
    struct Reading {
        TimePoint start;
        TimePoint end;
    };

    // How long the picture of a request in a quick run is decoded before a newer one stops it.
    static constexpr std::chrono::milliseconds kHold { 200 };
    // While playing, the first reading ahead leaves the processor to the player: it waits
    // this long after playing starts, when the player needs it most,
    static constexpr std::chrono::milliseconds kPlayStart { 1000 };
    // and rests after each frame this many times as long as the frame took.
    static constexpr int kPlayingRest = 2;

    // With nothing asked for this long, the memory freed meanwhile goes back to the system
    // (decoders letting go of frames: the reader's, and the core's whose video is off while
    // paused). A drag's next move would soon take it again; a picture at rest needs none.
    static constexpr std::chrono::milliseconds kRestBeforeGivingBack { 1000 };

    enum class Verdict {
        goesOn,
        stops,
        holdRanOut, // stops: a quick run's picture decoded for kHold
    };
    // Whether `newer` stops the work on `serving`, which has gone on for `served`. A lookup
    // (Kind::locate) is stopped, and stops, at once. The picture of a later time within reach
    // (PictureSource::kReach) is on the way: decoding on to the one asked for reaches it too.
    // Else the picture of a request in a quick run (a drag, a held key) is decoded for up to
    // kHold first, so that the picture keeps moving instead of waiting for the run to end, as
    // a player's continuous seeking does; where it is not found by then, the frame the
    // decoding got to is shown in its place (PictureSource::reached()).
    static Verdict supersedes(const Request& serving, const Request& newer, Duration served);

    // Whether the frames after the one shown are read while nothing is asked: paused, always;
    // playing, only until the first reading ahead since the file opened has run out of room
    // (it readies the decoder's memory, which would cost the first seek most of its time).
    static bool readsAhead(bool playing, bool readAheadOnce);
    // Playing since `playingSince`, when the next frame may be read ahead: not before kPlayStart
    // has passed, nor before `last` (the frame read before, if any) has been followed by a rest
    // of kPlayingRest times its reading.
    static TimePoint readAheadDue(TimePoint playingSince, const std::optional<Reading>& last);
};
