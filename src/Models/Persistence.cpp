#include "Models/Persistence.h"

#include "Models/AppState.h"
#include "Models/DocumentCoding.h"
#include "Platform/Settings.h"
#include "Utils/Diagnostics.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kKey = QStringLiteral("tallyvantage.session");

void diagnostic(const QString& text)
{
    Diagnostics::print(QStringLiteral("[Persistence] ") + text);
}

// One decoded snapshot, of either layout. The older one has no sport and no scale, and
// its scores are bare tennis-style scores.
struct Snapshot {
    bool legacy = false;
    std::optional<SportID> selectedSport;
    std::optional<TemplateID> selectedTemplate;
    std::optional<MatchConfig> matchConfig;
    std::vector<Marker> markers;
    std::vector<CutZone> cuts;
    std::optional<SportScoreState> initialScore;
    double positionX = 0;
    double positionY = 0;
    double trimStart = 0;
    std::optional<double> trimEnd;
    std::optional<Language> language;
    std::optional<QString> watermarkPath;
    std::optional<WatermarkCorner> watermarkCorner;
};

Snapshot decode(const QByteArray& bytes, bool legacy)
{
    using DocumentCoding::optionalValue;
    const Json::Reader r = Json::Reader::parse(bytes);
    Snapshot s;
    s.legacy = legacy;
    if (!legacy) {
        s.selectedSport = optionalValue<SportID>(r, QStringLiteral("selectedSport"));
        // Read only to check its type; a restored session always starts at scale 1.
        if (auto scale = r.optional(QStringLiteral("scoreboardUserScale")))
            scale->toDouble();
    }
    s.selectedTemplate = optionalValue<TemplateID>(r, QStringLiteral("selectedTemplate"));
    s.matchConfig = optionalValue<MatchConfig>(r, QStringLiteral("matchConfig"));
    const Json::Reader markers = r.at(QStringLiteral("markers"));
    s.markers = legacy ? markers.map<Marker>(&DocumentCoding::decodeLegacyMarker)
                       : markers.map<Marker>([](const Json::Reader& e) { return e.as<Marker>(); });
    s.cuts = r.at(QStringLiteral("cuts")).map<CutZone>([](const Json::Reader& e) { return e.as<CutZone>(); });
    if (auto score = r.optional(QStringLiteral("initialScore")))
        s.initialScore = legacy ? SportScoreState(score->as<ScoreState>()) : score->as<SportScoreState>();
    s.positionX = r.at(QStringLiteral("scoreboardPositionX")).toDouble();
    s.positionY = r.at(QStringLiteral("scoreboardPositionY")).toDouble();
    s.trimStart = r.at(QStringLiteral("trimStart")).toDouble();
    s.trimEnd = DocumentCoding::optionalDouble(r, QStringLiteral("trimEnd"));
    s.language = optionalValue<Language>(r, QStringLiteral("language"));
    s.watermarkPath = DocumentCoding::optionalString(r, QStringLiteral("watermarkPath"));
    s.watermarkCorner = optionalValue<WatermarkCorner>(r, QStringLiteral("watermarkCorner"));
    return s;
}

void restore(const Snapshot& s, AppState& state)
{
    state.setSelectedSport(s.selectedSport.value_or(SportID::tennis));
    state.setSelectedTemplate(s.selectedTemplate);
    state.setMatchConfig(s.matchConfig);
    state.setMarkers(s.markers);
    state.setCuts(s.cuts);
    state.setInitialScore(s.initialScore);
    state.setScoreboardPosition(DocumentCoding::restoredScoreboardPosition(s.positionX, s.positionY));
    // The older layout has no scale and leaves the state's alone.
    if (!s.legacy)
        state.setScoreboardUserScale(1.0);
    state.setTrimStart(s.trimStart);
    state.setTrimEnd(s.trimEnd);
    if (s.language)
        state.setLanguage(*s.language);
    if (s.watermarkPath)
        state.setWatermarkURL(QUrl::fromLocalFile(*s.watermarkPath));
    if (s.watermarkCorner)
        state.setWatermarkCorner(*s.watermarkCorner);
    state.setStep(0);
}

QByteArray encode(const AppState& state)
{
    using namespace Json;
    QJsonObject o;
    o.insert(QStringLiteral("selectedSport"), Json::encode(state.selectedSport()));
    putOptional(o, QStringLiteral("selectedTemplate"), state.selectedTemplate(),
        [](TemplateID id) { return Json::encode(id); });
    putOptional(
        o, QStringLiteral("matchConfig"), state.matchConfig(), [](const MatchConfig& c) { return Json::encode(c); });
    o.insert(QStringLiteral("markers"), encodeArray(state.markers()));
    o.insert(QStringLiteral("cuts"), encodeArray(state.cuts()));
    putOptional(o, QStringLiteral("initialScore"), state.initialScore(),
        [](const SportScoreState& s) { return Json::encode(s); });
    o.insert(QStringLiteral("scoreboardPositionX"),
        number(state.scoreboardPosition().x(), QStringLiteral("scoreboardPositionX")));
    o.insert(QStringLiteral("scoreboardPositionY"),
        number(state.scoreboardPosition().y(), QStringLiteral("scoreboardPositionY")));
    o.insert(QStringLiteral("scoreboardUserScale"),
        number(state.scoreboardUserScale(), QStringLiteral("scoreboardUserScale")));
    o.insert(QStringLiteral("trimStart"), number(state.trimStart(), QStringLiteral("trimStart")));
    putOptional(
        o, QStringLiteral("trimEnd"), state.trimEnd(), [](double v) { return number(v, QStringLiteral("trimEnd")); });
    o.insert(QStringLiteral("language"), Json::encode(state.language()));
    putOptional(o, QStringLiteral("watermarkPath"), state.watermarkURL(),
        [](const QUrl& url) { return QJsonValue(DocumentCoding::storedPath(url)); });
    o.insert(QStringLiteral("watermarkCorner"), Json::encode(state.watermarkCorner()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

namespace Persistence {

void save(const AppState& state)
{
    QByteArray bytes;
    try {
        bytes = encode(state);
    } catch (const Json::Error& e) {
        diagnostic(QStringLiteral("save failed: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    Settings::shared().setValue(kKey, bytes);
}

void load(AppState& into)
{
    const QByteArray bytes = Settings::shared().dataValue(kKey);
    if (bytes.isEmpty())
        return;
    // The layout is recognised only by which reading succeeds, the current one first.
    QString currentError;
    try {
        restore(decode(bytes, false), into);
        return;
    } catch (const Json::Error& e) {
        currentError = QString::fromUtf8(e.what());
    }
    Snapshot older;
    try {
        older = decode(bytes, true);
    } catch (const Json::Error& e) {
        diagnostic(QStringLiteral("session not restored: %1 (older layout: %2)")
                       .arg(currentError, QString::fromUtf8(e.what())));
        return;
    }
    restore(older, into);
    save(into);
}

void clear()
{
    Settings::shared().remove(kKey);
}

} // namespace Persistence
