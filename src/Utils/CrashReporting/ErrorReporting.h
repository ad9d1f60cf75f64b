#pragma once

#include <QMap>
#include <QString>

#include <exception>

// How core code hands an error over to be reported without knowing who reports it. The
// program's crash reporter takes the reports once it is set up (CrashReporter::setup);
// until then, and in programs without one (the tools, the core's tests), they go nowhere.
// Any thread; a report never blocks and never throws.
namespace ErrorReporting {

// Where the error happened, as the report names it ({"step", "export"}).
using Context = QMap<QString, QString>;
using Handler = void (*)(const std::exception& error, const Context& context) noexcept;

// `handler` takes every report from now on; none drops them again.
void install(Handler handler) noexcept;

void report(const std::exception& error, const Context& context = {}) noexcept;

} // namespace ErrorReporting
