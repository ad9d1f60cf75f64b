#pragma once

#include <QString>

#include <optional>

// The timeline's arithmetic: the visible window of the video, positions and times on the
// track, the zoom steps and the trim range's clamps. Times in seconds, positions in
// points from the track's left edge. Every result is a finite number.
namespace TimelineMath {

inline constexpr double kMinZoom = 1;
inline constexpr double kMaxZoom = 20;
// The trim range is never shorter than this.
inline constexpr double kMinTrimSpan = 0.5;

// The part of the video the track shows: from `start`, `dur` seconds long.
struct Window {
    double start = 0;
    double dur = 1;
    bool operator==(const Window&) const = default;
};

// Centred on the playhead, resting against either end of the video; the whole video at
// zoom 1; (0, 1) while the duration is unknown.
Window viewWindow(double duration, double zoom, double currentTime);

// Where `t` lies in the window, as a fraction of the track's width within 0 to 1; 0 for a
// window without length or a time that is not a number.
double pct(double t, double vs, double vd);
// Where `t` stands on a track `width` wide showing `window`: pct of it times the width.
double xAt(double t, const Window& window, double width);

// The time at `x` on a track `w` points wide, within 0 to `duration`; 0 on a track without
// width or for a position that is not a number.
double timeFromX(double x, double w, double vs, double vd, double duration);

// Halving with a floor of 1, doubling with a ceiling of 20.
double zoomedOut(double zoom);
double zoomedIn(double zoom);
// The whole part of the zoom followed by "×".
QString zoomLabel(double zoom);

// The trim start a drag to `t` stores: at least 0, at least 0.5 s before the end.
double draggedTrimStart(double t, double trimEnd);
// Where a drag of the trim end to `t` puts it: at least 0.5 s after the start, not past
// the video.
double draggedTrimEnd(double t, double trimStart, double duration);
// What is stored for a trim end at `value`: none at the end of the video.
std::optional<double> storedTrimEnd(double value, double duration);

} // namespace TimelineMath
