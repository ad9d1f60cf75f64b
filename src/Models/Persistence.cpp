#include "Models/Persistence.h"

#include "Models/AppState.h"
#include "Models/DocumentCoding.h"
#include "Models/DocumentFields.h"
#include "Platform/Diagnostics.h"
#include "Platform/Settings.h"
#include "Platform/Threads.h"
#include "Utils/SettingsKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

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

// What a save writes: the session's fields as they were when it was asked for.
struct Session {
    DocumentFields fields;
    std::vector<CutZone> cuts;
    Language language;
};

QByteArray encode(const Session& session)
{
    QJsonObject o;
    session.fields.encode(o);
    o.insert(QStringLiteral("cuts"), Json::encodeArray(session.cuts));
    o.insert(QStringLiteral("language"), Json::encode(session.language));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The saves and removals not yet done, run one after the other by one task on a worker.
// Only the latest one asked for waits: a newer one replaces it.
class Writer {
public:
    using Job = std::function<void()>;

    void submit(Job job)
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(job);
        if (m_running)
            return;
        m_running = true;
        Threads::run([this] { drain(); });
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return !m_running; });
    }

private:
    void drain()
    {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(m_mutex);
                if (!m_pending) {
                    m_running = false;
                    m_done.notify_all();
                    return;
                }
                job = std::exchange(m_pending, nullptr);
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    Job m_pending;
    bool m_running = false;
};

// Never destroyed: a write may still run while the program ends without flushing.
Writer& writer()
{
    static Writer* const shared = new Writer;
    return *shared;
}

} // namespace

namespace Persistence {

void save(const AppState& state)
{
    // The copy is one pass over the markers; the encoding is many, and the write waits for the disk.
    Session session { DocumentFields(state), state.cuts(), state.language() };
    writer().submit([store = Settings::shared(), session = std::move(session)] {
        QByteArray bytes;
        try {
            bytes = encode(session);
        } catch (const Json::Error& e) {
            diagnostic(QStringLiteral("save failed: %1").arg(QString::fromUtf8(e.what())));
            return;
        }
        store->setValue(SettingsKeys::session, bytes);
    });
}

void load(AppState& into)
{
    writer().flush();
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
    writer().submit([store = Settings::shared()] { store->remove(SettingsKeys::session); });
}

void flush()
{
    writer().flush();
}

} // namespace Persistence
