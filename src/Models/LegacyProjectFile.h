#pragma once

#include "Models/Types.h"

#include <optional>
#include <vector>

// The older project document, only ever read: no scale, an optional version, and every
// score a bare tennis-style score. Its markers are read straight into tennis markers.
struct LegacyProjectFile {
    std::optional<qint64> version;
    std::optional<SportID> selectedSport;
    std::optional<TemplateID> selectedTemplate;
    std::optional<MatchConfig> matchConfig;
    std::vector<Marker> markers;
    std::optional<ScoreState> initialScore;
    double scoreboardPositionX = 0;
    double scoreboardPositionY = 0;
    double trimStart = 0;
    std::optional<double> trimEnd;
    std::optional<QString> watermarkPath;
    std::optional<WatermarkCorner> watermarkCorner;
    std::optional<QString> videoPath;

    // Throws Json::Error naming the key path of the first problem.
    static LegacyProjectFile decode(const Json::Reader& reader);
};
