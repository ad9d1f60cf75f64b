#include "Utils/CrashReporting/ErrorReporting.h"

#include <atomic>

namespace {

// Installed on the main thread while workers may already be reporting.
std::atomic<ErrorReporting::Handler> g_handler { nullptr };

} // namespace

namespace ErrorReporting {

void install(Handler handler) noexcept
{
    g_handler.store(handler);
}

void report(const std::exception& error, const Context& context) noexcept
{
    if (const Handler handler = g_handler.load())
        handler(error, context);
}

} // namespace ErrorReporting
