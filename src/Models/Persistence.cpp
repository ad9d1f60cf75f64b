#include "Models/Persistence.h"

#include "Models/AppState.h"
#include "Models/DocumentCoding.h"
#include "Models/DocumentFields.h"
#include "Platform/Diagnostics.h"
#include "Platform/Settings.h"
#include "Utils/SettingsKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

void diagnostic(const QString& text)
{
    Diagnostics::print(QStringLiteral("[Persistence] ") + text);
}

// One decoded snapshot: the shared fields, then the session's own. The older layout has
// no sport and no scale, and its scores are bare tennis-style scores.
struct Snapshot : DocumentFields {
    static constexpr Layout kOlderLayout { .taggedScores = false, .hasScale = false, .hasSport = false };

    std::vector<CutZone> cuts;
    std::optional<Language> language;
    bool older = false;
};

Snapshot decode(const QByteArray& bytes, bool older)
{
    const Json::Reader r = Json::Reader::parse(bytes);
    // The current layout's scale is read only to check its type: a restored session
    // always starts at scale 1.
    DocumentFields shared = DocumentFields::decode(r, older ? Snapshot::kOlderLayout : DocumentFields::Layout {});
    std::vector<CutZone> cuts
        = r.at(QStringLiteral("cuts")).map<CutZone>([](const Json::Reader& e) { return e.as<CutZone>(); });
    return { std::move(shared), std::move(cuts), DocumentCoding::optionalValue<Language>(r, QStringLiteral("language")),
        older };
}

void restore(const Snapshot& s, AppState& state)
{
    s.restore(state, QUrl());
    state.setCuts(s.cuts);
    // The older layout has no scale and leaves the state's alone.
    if (!s.older)
        state.setScoreboardUserScale(1.0);
    if (s.language)
        state.setLanguage(*s.language);
    state.setStep(WizardStep::sportPicker);
}

QByteArray encode(const AppState& state)
{
    QJsonObject o;
    DocumentFields(state).encode(o);
    o.insert(QStringLiteral("cuts"), Json::encodeArray(state.cuts()));
    o.insert(QStringLiteral("language"), Json::encode(state.language()));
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
    Settings::shared()->setValue(SettingsKeys::session, bytes);
}

void load(AppState& into)
{
    const QByteArray bytes = Settings::shared()->dataValue(SettingsKeys::session);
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
    Settings::shared()->remove(SettingsKeys::session);
}

} // namespace Persistence
