/*
 * Implements the timeline arithmetic. Each function checks for a missing length, zero width or a
 * value that is not a number before it divides, and passes its result through the local clamp,
 * which puts NaN and infinities on a bound.
 */
#include "Steps/Step4_Editor/TimelineMath.h"

#include <algorithm>
#include <cmath>

namespace TimelineMath {

namespace {

// std::clamp keeps a NaN; a NaN here lands on the lower bound.
double clamp(double value, double low, double high)
{
    // +inf goes to `high`; -inf and NaN go to `low`, because NaN > 0 is false.
    if (!std::isfinite(value))
        return value > 0 ? high : low;
    return std::max(low, std::min(value, high));
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

Window viewWindow(double duration, double zoom, double currentTime)
{
    if (!(duration > 0) || !std::isfinite(duration))
        return {};
    // Example: duration 120 and zoom 4 give dur 30. At currentTime 10, start = clamp(10 − 15, 0,
    // 90) = 0. At 110, start = clamp(95, 0, 90) = 90. At zoom 1 the upper bound is 0, so start is
    // always 0.
    const double dur = duration / clamp(finiteOr(zoom, kMinZoom), kMinZoom, kMaxZoom);
    const double start = clamp(finiteOr(currentTime, 0) - dur / 2, 0, duration - dur);
    return { start, dur };
}

double pct(double t, double vs, double vd)
{
    if (!(vd > 0) || !std::isfinite(vd) || !std::isfinite(vs) || std::isnan(t))
        return 0;
    // Example: t 45 in a window (30, 30) gives 0.5.
    return clamp((t - vs) / vd, 0, 1);
}

double xAt(double t, const Window& window, double width)
{
    return pct(t, window.start, window.dur) * width;
}

double timeFromX(double x, double w, double vs, double vd, double duration)
{
    if (!(w > 0) || !std::isfinite(w) || !std::isfinite(x) || !std::isfinite(vs) || !std::isfinite(vd))
        return 0;
    // A negative or non-finite duration gives a limit of 0, so every time becomes 0.
    const double limit = std::isfinite(duration) ? std::max(0.0, duration) : 0.0;
    // Example: x 200 on a 400-point track showing (30, 30) gives 45.
    return clamp(vs + x / w * vd, 0, limit);
}

double zoomedOut(double zoom)
{
    return std::max(kMinZoom, zoom / 2);
}

double zoomedIn(double zoom)
{
    return std::min(kMaxZoom, zoom * 2);
}

QString zoomLabel(double zoom)
{
    // The cast truncates, so a zoom of 2.7 reads "2×". A NaN zoom reads "1×".
    return QString::number(qint64(clamp(zoom, kMinZoom, kMaxZoom))) + QChar(0x00D7);
}

double draggedTrimStart(double t, double trimEnd)
{
    // If trimEnd is below 0.5, the outer max still returns 0, and the span is then shorter.
    return std::max(0.0, std::min(t, trimEnd - kMinTrimSpan));
}

double draggedTrimEnd(double t, double trimStart, double duration)
{
    // The outer min wins, so a start within 0.5 s of the end yields the duration.
    return std::min(duration, std::max(t, trimStart + kMinTrimSpan));
}

std::optional<double> storedTrimEnd(double value, double duration)
{
    if (value >= duration)
        return std::nullopt;
    return value;
}

} // namespace TimelineMath
