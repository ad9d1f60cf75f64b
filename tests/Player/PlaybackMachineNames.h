#pragma once

#include "Platform/Player/PlaybackMachine.h"

#include <ostream>

// The machine's states by name, for failures that read as rows.
inline const char* nameOf(PlaybackMachine::State state)
{
    static const char* const names[] = { "opening", "settled", "findingPicture", "findingReadPoint", "coreSeeking",
        "askingPosition", "failed" };
    return names[int(state)];
}

inline void PrintTo(PlaybackMachine::State state, std::ostream* out)
{
    *out << nameOf(state);
}
