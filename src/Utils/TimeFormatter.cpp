#include "Utils/TimeFormatter.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace TimeFormatter {

QString hmmss(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0:00");

    // Times come from documents and CSV files, so they can be anything: converting a double
    // of 2^63 or more to a 64-bit integer is undefined, hence the saturation (2^63 itself is
    // the first double above the largest 64-bit value).
    constexpr double kLimit = 9223372036854775808.0;
    const std::int64_t t = seconds <= 0 ? 0
        : seconds >= kLimit             ? std::numeric_limits<std::int64_t>::max()
                                        : static_cast<std::int64_t>(seconds);

    const std::int64_t h = t / 3600;
    const std::int64_t m = (t % 3600) / 60;
    const std::int64_t s = t % 60;
    const QLatin1Char zero('0');
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, zero).arg(s, 2, 10, zero);
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, zero);
}

} // namespace TimeFormatter
