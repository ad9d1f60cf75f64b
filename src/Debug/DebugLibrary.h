#pragma once

#include <dlfcn.h>

#include <cstdio>

// The development build's library, loaded by whoever runs the application from it (its
// launcher, the tests' program driver).
namespace DebugLibrary {

using Entry = int (*)(int, char**);

// The entry that runs the application from the library at `path`; null, after one line on
// standard error that starts with `who`, when it cannot be loaded or has no entry.
inline Entry load(const char* path, const char* who)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "[%s] %s\n", who, dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "__debug_main_executable_dylib_entry_point"));
    if (!entry)
        std::fprintf(stderr, "[%s] %s\n", who, dlerror());
    return entry;
}

} // namespace DebugLibrary
