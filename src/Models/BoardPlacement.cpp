/*
 * Turns stored scoreboard placement values into the ones drawn: values that are not numbers fall
 * back to the defaults, and centres and scales are bounded by the frame and the scale limits.
 */
#include "Models/BoardPlacement.h"

#include <algorithm>
#include <cmath>

namespace BoardPlacement {

QPointF position(QPointF stored)
{
    return std::isfinite(stored.x()) && std::isfinite(stored.y()) ? stored : kDefaultPosition;
}

namespace {

double inside(double centre, double size, double low, double high)
{
    // This guard keeps the clamp's bounds from crossing: a board at least as large as the range,
    // or a NaN size or centre, goes to the middle; centre 0.9 with size 0.4 in 0 to 1 gives 0.8.
    if (!(size < high - low) || std::isnan(centre))
        return (low + high) / 2;
    return std::clamp(centre, low + size / 2, high - size / 2);
}

} // namespace

QPointF keptInside(QPointF centre, QSizeF board, const QRectF& frame)
{
    return { inside(centre.x(), board.width(), frame.left(), frame.right()),
        inside(centre.y(), board.height(), frame.top(), frame.bottom()) };
}

double userScale(double stored)
{
    if (!std::isfinite(stored))
        return 1.0;
    return std::clamp(stored, kMinUserScale, kMaxUserScale);
}

} // namespace BoardPlacement
