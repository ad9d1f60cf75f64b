#pragma once

// Process-wide set-up of libav, done once at start-up by the application, the tools and
// the test programs, never per file or per export.
namespace MediaLibrary {

// libav prints errors only: our diagnostics are single lines of our own, and libav's
// encoder statistics and notices are not. Safe to call more than once.
void initialize();

} // namespace MediaLibrary
