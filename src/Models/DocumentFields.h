#pragma once

#include "Models/Types.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class AppState;

// The fields the saved session and the project document share, in their current and
// older layouts: the match set-up, the markers and the editing settings. Each document
// adds its own fields around these (the session its cut zones and language, the project
// its version and video path) and decides what the scale does on opening.
struct DocumentFields {
    // Which of the shared keys a document's record holds, and how it writes its scores.
    struct Layout {
        // Scores in the tagged form ("type", "score"); the older layouts hold bare
        // tennis-style scores.
        bool taggedScores = true;
        // "scoreboardUserScale"; the older layouts have none.
        bool hasScale = true;
        // "selectedSport"; the older session has none.
        bool hasSport = true;
    };

    std::optional<SportID> selectedSport;
    std::optional<TemplateID> selectedTemplate;
    std::optional<MatchConfig> matchConfig;
    std::vector<Marker> markers;
    std::optional<SportScoreState> initialScore;
    double scoreboardPositionX = 0;
    double scoreboardPositionY = 0;
    std::optional<double> scoreboardUserScale;
    double trimStart = 0;
    std::optional<double> trimEnd;
    std::optional<QString> watermarkPath;
    std::optional<WatermarkCorner> watermarkCorner;

    DocumentFields() = default;
    // The state's current values; the sport, scale and corner are always present, and the
    // watermark's file URL becomes its plain path.
    explicit DocumentFields(const AppState& state);

    // Adds the fields to `object`, optional ones only when they hold a value. Throws
    // Json::Error for a number that is not finite.
    void encode(QJsonObject& object) const;
    // The fields of a record of `layout`. Throws Json::Error naming the first problem.
    static DocumentFields decode(const Json::Reader& reader, Layout layout);

    // Puts the fields into the state that both documents restore alike: the sport (tennis
    // when none), template, match configuration, markers in their stored order, initial
    // score, scoreboard position, trim range, and the corner and watermark only when the
    // record has them. The scale is each document's own business.
    void restore(AppState& state, const QUrl& documentURL) const;

    // A path stored in a document as a file URL; a relative one is taken from the folder of
    // `documentURL` when that is a local file.
    static QUrl fileURL(const QString& path, const QUrl& documentURL);

    bool operator==(const DocumentFields&) const = default;
};
