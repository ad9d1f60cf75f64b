/*
 * Carries the persisted part of AppState between the state and JSON. The constructor takes a
 * snapshot of the state, encode writes it, decode reads it according to a layout, and restore
 * hands it back through the setters. Optional members that decode leaves empty are either
 * defaulted or leave the state's value untouched. fileURL resolves a stored watermark path against
 * the document's folder.
 */
#include "Models/DocumentFields.h"

#include "Models/AppState.h"
#include "Models/DocumentCoding.h"

#include <QDir>
#include <QFileInfo>

DocumentFields::DocumentFields(const AppState& state)
    : selectedSport(state.selectedSport())
    , selectedTemplate(state.selectedTemplate())
    , matchConfig(state.matchConfig())
    , markers(state.markers())
    , initialScore(state.initialScore())
    , scoreboardPositionX(state.scoreboardPosition().x())
    , scoreboardPositionY(state.scoreboardPosition().y())
    , scoreboardUserScale(state.scoreboardUserScale())
    , trimStart(state.trimStart())
    , trimEnd(state.trimEnd())
    , watermarkCorner(state.watermarkCorner())
{
    if (state.watermarkURL())
        watermarkPath = DocumentCoding::storedPath(*state.watermarkURL());
}

void DocumentFields::encode(QJsonObject& o) const
{
    using namespace Json;
    const auto text = [](const QString& s) { return QJsonValue(s); };
    putOptional(o, QStringLiteral("selectedSport"), selectedSport, [](SportID v) { return Json::encode(v); });
    putOptional(o, QStringLiteral("selectedTemplate"), selectedTemplate, [](TemplateID v) { return Json::encode(v); });
    putOptional(o, QStringLiteral("matchConfig"), matchConfig, [](const MatchConfig& v) { return Json::encode(v); });
    o.insert(QStringLiteral("markers"), encodeArray(markers));
    putOptional(
        o, QStringLiteral("initialScore"), initialScore, [](const SportScoreState& v) { return Json::encode(v); });
    // The position and the trim start are always written, and decode requires them through at();
    // the scale and the trim end are optional on both sides.
    o.insert(QStringLiteral("scoreboardPositionX"), number(scoreboardPositionX, QStringLiteral("scoreboardPositionX")));
    o.insert(QStringLiteral("scoreboardPositionY"), number(scoreboardPositionY, QStringLiteral("scoreboardPositionY")));
    putOptional(o, QStringLiteral("scoreboardUserScale"), scoreboardUserScale,
        [](double v) { return number(v, QStringLiteral("scoreboardUserScale")); });
    o.insert(QStringLiteral("trimStart"), number(trimStart, QStringLiteral("trimStart")));
    putOptional(o, QStringLiteral("trimEnd"), trimEnd, [](double v) { return number(v, QStringLiteral("trimEnd")); });
    putOptional(o, QStringLiteral("watermarkPath"), watermarkPath, text);
    putOptional(
        o, QStringLiteral("watermarkCorner"), watermarkCorner, [](WatermarkCorner v) { return Json::encode(v); });
}

DocumentFields DocumentFields::decode(const Json::Reader& r, Layout layout)
{
    using DocumentCoding::optionalDouble;
    using DocumentCoding::optionalString;
    using DocumentCoding::optionalValue;
    DocumentFields d;
    // A layout without a sport leaves selectedSport empty, and restore turns that into tennis.
    if (layout.hasSport)
        d.selectedSport = optionalValue<SportID>(r, QStringLiteral("selectedSport"));
    d.selectedTemplate = optionalValue<TemplateID>(r, QStringLiteral("selectedTemplate"));
    d.matchConfig = optionalValue<MatchConfig>(r, QStringLiteral("matchConfig"));
    const Json::Reader markers = r.at(QStringLiteral("markers"));
    // Tagged layouts decode each marker with its own sport-tagged score; older ones go through
    // decodeLegacyMarker, which reads a bare tennis-style score.
    d.markers = layout.taggedScores ? markers.map<Marker>([](const Json::Reader& e) { return e.as<Marker>(); })
                                    : markers.map<Marker>(&DocumentCoding::decodeLegacyMarker);
    // An absent or null initial score stays none; an untagged one is wrapped as a SportScoreState.
    if (auto score = r.optional(QStringLiteral("initialScore")))
        d.initialScore = layout.taggedScores ? score->as<SportScoreState>() : SportScoreState(score->as<ScoreState>());
    d.scoreboardPositionX = r.at(QStringLiteral("scoreboardPositionX")).toDouble();
    d.scoreboardPositionY = r.at(QStringLiteral("scoreboardPositionY")).toDouble();
    // Without hasScale, the scale key is not read even when it is present.
    if (layout.hasScale)
        d.scoreboardUserScale = optionalDouble(r, QStringLiteral("scoreboardUserScale"));
    d.trimStart = r.at(QStringLiteral("trimStart")).toDouble();
    d.trimEnd = optionalDouble(r, QStringLiteral("trimEnd"));
    d.watermarkPath = optionalString(r, QStringLiteral("watermarkPath"));
    d.watermarkCorner = optionalValue<WatermarkCorner>(r, QStringLiteral("watermarkCorner"));
    return d;
}

void DocumentFields::restore(AppState& state, const QUrl& documentURL) const
{
    state.setSelectedSport(selectedSport.value_or(SportID::tennis));
    state.setSelectedTemplate(selectedTemplate);
    // The markers are set whole through setMarkers, which also clears the marker undo history, so
    // no undo can bring back a marker of the previous match.
    state.setMatchConfig(matchConfig);
    // Stored order, not sorted again.
    state.setMarkers(markers);
    state.setInitialScore(initialScore);
    // A coordinate above 1 puts the scoreboard back at its default place.
    state.setScoreboardPosition(DocumentCoding::restoredScoreboardPosition(scoreboardPositionX, scoreboardPositionY));
    state.setTrimStart(trimStart);
    state.setTrimEnd(trimEnd);
    // An absent corner or path leaves the state's current value in place rather than clearing it.
    if (watermarkCorner)
        state.setWatermarkCorner(*watermarkCorner);
    if (watermarkPath)
        state.setWatermarkURL(fileURL(*watermarkPath, documentURL));
}

QUrl DocumentFields::fileURL(const QString& path, const QUrl& documentURL)
{
    // An absolute path, or any path when the document is not a local file, becomes a file URL as
    // it stands.
    if (QDir::isAbsolutePath(path) || !documentURL.isLocalFile())
        return QUrl::fromLocalFile(path);
    // A relative path resolves against the document's folder: with the document at
    // /a/b/match.json, the path ../logo.png gives /a/logo.png after cleanPath.
    return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(documentURL.toLocalFile()).dir().absoluteFilePath(path)));
}
