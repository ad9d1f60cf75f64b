#pragma once

#include "Models/ProjectFileError.h"
#include "Models/Types.h"

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <vector>

class AppState;
struct LegacyProjectFile;

// A match project kept in a file (".tvp"): pretty-printed JSON with keys sorted at every
// level, written atomically. Unlike the saved session it carries the video's path and
// its scale is applied on opening; it carries neither the cut zones nor the language.
// An older layout (no scale, bare tennis-style scores) is still read. Every failure is a
// ProjectFileError whose text names the problem.
struct ProjectFile {
    qint64 version = 1;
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
    std::optional<QString> videoPath;

    ProjectFile() = default;
    // The document of the state's current project (version 1; file URLs become paths).
    explicit ProjectFile(const AppState& state);

    // The document's bytes; throws for a number that is not finite.
    QByteArray encode() const;
    // Reads the current layout, else the older one.
    static ProjectFile decode(const QByteArray& bytes);

    // Writes the document to a local file: afterwards the file holds either its former
    // content or the whole new document.
    void save(const QUrl& url) const;
    // Reads the document at a local file. Changes no state.
    static ProjectFile load(const QUrl& url);

    // Puts the document into the state: reset, the document's values, the first
    // incomplete wizard step, then the session is saved. The document's location becomes
    // the current project. Never fails.
    void apply(AppState& state, const QUrl& sourceURL) const;

    // A path stored in the document as a file URL; a relative one is taken from the
    // document's folder.
    static QUrl fileURL(const QString& path, const QUrl& documentURL);

    bool operator==(const ProjectFile&) const = default;

private:
    explicit ProjectFile(const LegacyProjectFile& older);
    static ProjectFile decodeDocument(const QByteArray& bytes, const QString& subject);
};
