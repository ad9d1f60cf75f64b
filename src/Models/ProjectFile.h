#pragma once

#include "Models/DocumentFields.h"
#include "Models/ProjectFileError.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

class AppState;
struct LegacyProjectFile;

// A match project kept in a file (".tvp"): pretty-printed JSON with keys sorted at every
// level, written atomically. Beside the fields it shares with the saved session it has a
// version and the video's path, and its scale is applied on opening; it carries neither
// the cut zones nor the language. An older layout (no scale, bare tennis-style scores) is
// still read. Every failure is a ProjectFileError whose text names the problem.
struct ProjectFile : DocumentFields {
    qint64 version = 1;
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
    // the current project; relative paths are taken from its folder. Never fails.
    void apply(AppState& state, const QUrl& sourceURL) const;

    bool operator==(const ProjectFile&) const = default;

private:
    ProjectFile(DocumentFields fields, qint64 layoutVersion, std::optional<QString> video);
    explicit ProjectFile(const LegacyProjectFile& older);
    static ProjectFile decodeCurrent(const QByteArray& bytes);
    static ProjectFile decodeDocument(const QByteArray& bytes, const QString& subject);
};
