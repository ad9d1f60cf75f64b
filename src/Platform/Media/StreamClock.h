#pragma once

#include "Platform/Media/LibavPtr.h"

#include <cstdint>
#include <optional>

class MediaInput;

// One stream's timestamps as seconds on the program's timeline, and back. Every time the
// program hands out is measured as the player's clock (mpv's time-pos) measures it: ticks
// times the stream's time base, less the container's start time in the whole microseconds
// libav gives it. The editor, the frame lookup, the probe and the export all measure so,
// and a marker put on a frame in the editor lands on that frame in the export.
//
// The MPEG-TS demuxer already carries timestamps on across a 33-bit wrap (negative before
// it, the start time too), so a wrap needs nothing here.
class StreamClock {
public:
    // The clock of `input`'s stream `streamIndex`.
    StreamClock(const MediaInput& input, int streamIndex);

    AVRational timeBase() const { return m_timeBase; }

    // Seconds on the program's timeline of `ticks` in the stream's time base.
    double seconds(int64_t ticks) const { return double(ticks) * m_unit - m_start; }

    // `seconds` in ticks of the stream's time base, unrounded: it may fall between two.
    double ticks(double seconds) const { return (seconds + m_start) / m_unit; }
    // The last tick at or before `seconds` (saturated to the range of timestamps); the tick
    // a time was measured from gives that tick back.
    int64_t ticksAt(double seconds) const;
    // Whether `seconds` names a tick, as a time measured from one does.
    bool onTick(double seconds) const;

    // The stream's nominal frame rate: its average, else its base rate; {0, 1} when it names
    // none.
    static AVRational nominalFrameRate(const AVStream* stream);

    // Where a packet stands in decoding order: its dts, else its pts (AV_NOPTS_VALUE when it
    // has neither).
    static int64_t decodeOrder(const AVPacket* packet);
    // Where it stands in showing order: its pts, else its dts (a file without showing times,
    // AVI, stores its frames in showing order).
    static int64_t showOrder(const AVPacket* packet);
    // The same in seconds; none for a packet without a time.
    std::optional<double> decodeTime(const AVPacket* packet) const;

private:
    // What converting a tick to seconds and back may leave of it.
    static constexpr double kTickNoise = 1e-3;

    AVRational m_timeBase;
    double m_unit;
    double m_start;
};
