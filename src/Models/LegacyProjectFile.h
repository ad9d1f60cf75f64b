#pragma once

#include "Models/DocumentFields.h"

#include <optional>

// The older project document, only ever read: an optional version, no scale, and every
// score a bare tennis-style score, read straight into tennis scores.
struct LegacyProjectFile : DocumentFields {
    static constexpr Layout kLayout { .taggedScores = false, .hasScale = false, .hasSport = true };

    std::optional<qint64> version;
    std::optional<QString> videoPath;

    // Throws Json::Error naming the key path of the first problem.
    static LegacyProjectFile decode(const Json::Reader& reader);
};
