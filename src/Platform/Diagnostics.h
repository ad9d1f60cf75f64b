#pragma once

#include <QString>

// The system's diagnostics: single lines on standard output that begin with the bracketed
// component name ("[CrashReporter] send failed: ..."). Each line is flushed at once, so
// that none is lost when the process ends abruptly. Safe from any thread.
namespace Diagnostics {

void print(const QString& line);

} // namespace Diagnostics
