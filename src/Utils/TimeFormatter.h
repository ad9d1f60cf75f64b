#pragma once

#include <QString>

namespace TimeFormatter {

// Seconds as a clock text: "m:ss" below an hour, "h:mm:ss" from an hour on (hours are not
// wrapped at 24). The fraction is dropped, a negative time counts as 0 and a value that is
// not finite gives "0:00". Pure; any thread may call it.
QString hmmss(double seconds);

} // namespace TimeFormatter
