/*
 * Saves, loads and applies match project documents. Loading checks the file first: it must be
 * local, exist, be a regular file, open, fit under a size cap and read whole. decodeDocument then
 * tries the current layout and after it the older one, and turns every Json::Error into a
 * ProjectFileError that names the subject. Saving encodes before it writes anything. Applying
 * resets the state, restores the shared fields, caps the scale, resolves the video path, picks the
 * first incomplete wizard step and saves the session last.
 */
#include "Models/ProjectFile.h"

#include "Models/AppState.h"
#include "Models/DocumentCoding.h"
#include "Models/LegacyProjectFile.h"
#include "Models/Persistence.h"
#include "Platform/UserFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Far above any real project; keeps a mistaken choice (a video, a disk image) from
// being read whole into memory.
constexpr qint64 kMaxDocumentBytes = 64 * 1024 * 1024;

// The editor's largest scale. A document may come from anyone, and a scale beyond this
// would make the overlay and the export allocate images of any size.
constexpr double kMaxScoreboardScale = 5.0;

// The last path component of a local URL, used in the save failure message.
QString fileName(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

// Whether the bytes claim the current layout: a scale, or a score in the tagged form.
// Decides which of the two readers' complaints names the real problem.
bool looksCurrent(const QByteArray& bytes)
{
    // Bytes that are not a JSON object give an empty object here, so they never look current and
    // the older reader's complaint is the one shown.
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    if (o.contains(QStringLiteral("scoreboardUserScale")))
        return true;
    // A score counts as tagged when it is an object holding a "type" key, as in
    // {"type":"tennis","score":{...}}; a bare tennis-style score has none.
    const auto tagged = [](const QJsonValue& score) { return score.toObject().contains(QStringLiteral("type")); };
    if (tagged(o.value(QStringLiteral("initialScore"))))
        return true;
    // One tagged marker score is enough; a missing or non-array "markers" gives an empty array.
    const QJsonArray markers = o.value(QStringLiteral("markers")).toArray();
    return std::any_of(markers.begin(), markers.end(),
        [&](const QJsonValue& m) { return tagged(m.toObject().value(QStringLiteral("score"))); });
}

} // namespace

// Every document made from the state gets version 1; without a video URL the path stays absent.
ProjectFile::ProjectFile(const AppState& state)
    : DocumentFields(state)
    , version(1)
{
    if (state.videoURL())
        videoPath = DocumentCoding::storedPath(*state.videoURL());
}

ProjectFile::ProjectFile(DocumentFields fields, qint64 layoutVersion, std::optional<QString> video)
    : DocumentFields(std::move(fields))
    , version(layoutVersion)
    , videoPath(std::move(video))
{
}

// Delegation keeps only the shared fields of the older document. A missing version becomes 1, and
// the scale stays absent, so apply falls back to 1.0.
ProjectFile::ProjectFile(const LegacyProjectFile& older)
    : ProjectFile(older, older.version.value_or(1), older.videoPath)
{
}

QByteArray ProjectFile::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("version"), QJsonValue(version));
    // This throws Json::Error for a non-finite number, which save turns into a ProjectFileError;
    // the video path is added only when present.
    DocumentFields::encode(o);
    Json::putOptional(o, QStringLiteral("videoPath"), videoPath, [](const QString& s) { return QJsonValue(s); });
    // QJsonObject keeps its keys sorted, at every level.
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

ProjectFile ProjectFile::decodeCurrent(const QByteArray& bytes)
{
    const Json::Reader r = Json::Reader::parse(bytes);
    // Unlike the older layout, the current one requires a version.
    const qint64 version = r.at(QStringLiteral("version")).toInteger();
    // A value-initialised Layout is the current one: tagged scores, a scale and a sport.
    DocumentFields shared = DocumentFields::decode(r, {});
    return { std::move(shared), version, DocumentCoding::optionalString(r, QStringLiteral("videoPath")) };
}

ProjectFile ProjectFile::decode(const QByteArray& bytes)
{
    return decodeDocument(bytes, QStringLiteral("This document"));
}

ProjectFile ProjectFile::decodeDocument(const QByteArray& bytes, const QString& subject)
{
    // The layout is recognised only by which reading succeeds, the current one first.
    QString currentProblem;
    // Each reader parses the bytes afresh. The current reader's complaint is kept in case the
    // older reader fails too.
    try {
        return decodeCurrent(bytes);
    } catch (const Json::Error& e) {
        currentProblem = QString::fromUtf8(e.what());
    }
    try {
        return ProjectFile(LegacyProjectFile::decode(Json::Reader::parse(bytes)));
    } catch (const Json::Error& e) {
        // When both fail, the complaint shown comes from the layout the bytes seem to claim. A
        // file with "scoreboardUserScale" whose marker is broken reports the current reader's
        // problem; a bare-score file reports the older reader's.
        const QString problem = looksCurrent(bytes) ? currentProblem : QString::fromUtf8(e.what());
        throw ProjectFileError(QStringLiteral("%1 is not a readable project document (%2).").arg(subject, problem));
    }
}

void ProjectFile::save(const QUrl& url) const
{
    // A remote URL is refused before any encoding is done.
    if (!url.isLocalFile())
        throw ProjectFileError(QStringLiteral("Projects can only be saved to a local file."));
    QByteArray bytes;
    try {
        // Encoding comes before the file is touched, so a non-finite number leaves an existing
        // file as it was.
        bytes = encode();
    } catch (const Json::Error& e) {
        throw ProjectFileError(QStringLiteral("The project could not be saved: %1.").arg(QString::fromUtf8(e.what())));
    }
    QString error;
    // UserFile::write reports failure through `error` instead of throwing; its text follows the
    // file's name in the message.
    if (!UserFile::write(url.toLocalFile(), bytes, &error))
        throw ProjectFileError(QStringLiteral("The project could not be saved to “%1”: %2.").arg(fileName(url), error));
}

ProjectFile ProjectFile::load(const QUrl& url)
{
    if (!url.isLocalFile())
        throw ProjectFileError(QStringLiteral("Projects can only be opened from a local file."));
    const QFileInfo info(url.toLocalFile());
    const QString name = info.fileName();
    // Each check has its own message, in order: existence, kind, opening, size, then the read
    // itself.
    if (!info.exists())
        throw ProjectFileError(QStringLiteral("The file “%1” does not exist.").arg(name));
    // A FIFO or a device would block the read or never end.
    if (!info.isFile())
        throw ProjectFileError(QStringLiteral("“%1” is not a regular file.").arg(name));
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw ProjectFileError(QStringLiteral("The file “%1” could not be read: %2.").arg(name, file.errorString()));
    // The size is checked after opening and before reading, so a file over 64 MiB is refused
    // without reading any of it.
    if (file.size() > kMaxDocumentBytes)
        throw ProjectFileError(QStringLiteral("The file “%1” is too large to be a project document.").arg(name));
    const QByteArray bytes = file.readAll();
    // readAll gives no error of its own, so the device's error state is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw ProjectFileError(QStringLiteral("The file “%1” could not be read: %2.").arg(name, file.errorString()));
    return decodeDocument(bytes, QStringLiteral("“%1”").arg(name));
}

void ProjectFile::apply(AppState& state, const QUrl& sourceURL) const
{
    // The reset comes first, so that restore and the setters below write onto a fresh state rather
    // than the previous project's.
    state.reset();
    restore(state, sourceURL);
    // Only an upper bound is applied: 7.5 becomes 5.0, and an absent scale becomes 1.0.
    state.setScoreboardUserScale(std::min(scoreboardUserScale.value_or(1.0), kMaxScoreboardScale));
    if (videoPath)
        state.setVideoURL(fileURL(*videoPath, sourceURL));
    state.setCurrentProjectURL(sourceURL);

    // The first missing piece picks the step. No sport and no template leads to the sport picker,
    // and a sport without a template to the template picker. A template without a match
    // configuration leads to that step, even when the sport is absent. With all three but no video
    // URL in the state, video import follows; otherwise the editor.
    if (!selectedSport && !selectedTemplate)
        state.setStep(WizardStep::sportPicker);
    else if (!selectedTemplate)
        state.setStep(WizardStep::templatePicker);
    else if (!matchConfig)
        state.setStep(WizardStep::matchConfig);
    else if (!state.videoURL())
        state.setStep(WizardStep::videoImport);
    else
        state.setStep(WizardStep::editor);

    // The session snapshot then holds the opened project instead of the one before.
    Persistence::save(state);
}
