#pragma once

// What every developer tool's main does with a failure nobody expected: one line on
// standard error and exit status 1, never std::terminate.

#include "Platform/Threads.h"

#include <cstdio>
#include <exception>
#include <new>

template <typename Body> int runTool(const char* name, Body&& body) noexcept
{
    Threads::waitAtExitForOtherThreads();
    try {
        return body();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", name);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected error\n", name);
    }
    return 1;
}
