#include "Models/BoardPlacement.h"

#include <algorithm>
#include <cmath>

namespace BoardPlacement {

QPointF position(QPointF stored)
{
    return std::isfinite(stored.x()) && std::isfinite(stored.y()) ? stored : kDefaultPosition;
}

double userScale(double stored)
{
    if (!std::isfinite(stored))
        return 1.0;
    return std::clamp(stored, kMinUserScale, kMaxUserScale);
}

} // namespace BoardPlacement
