#pragma once

#include <QString>

// The system's diagnostics: single lines that begin with the bracketed component name
// ("[CrashReporter] send failed: ..."), on standard output in the application and on
// standard error in a tool whose standard output is its result. Each line is flushed at
// once, so that none is lost when the process ends abruptly. Safe from any thread.
namespace Diagnostics {

void print(const QString& line);

// From now on the lines go to standard error. Called by tools at start, before any thread.
void useStandardError();

} // namespace Diagnostics
