#pragma once

#include "Models/Persistence.h"
#include "Models/Types.h"
#include "Platform/Settings.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <mutex>
#include <optional>

// Shared by the state and document tests: settings that count writes, and small values.
namespace StateFixtures {

class CountingSettings final : public Settings {
public:
    // The session is written on a worker: what is read and counted here includes every save
    // asked for before.
    QVariant value(const QString& key) const override
    {
        Persistence::flush();
        std::lock_guard lock(m_mutex);
        return m_values.value(key);
    }
    void setValue(const QString& key, const QVariant& value) override
    {
        std::lock_guard lock(m_mutex);
        ++m_writes;
        m_values.insert(key, value);
    }
    void remove(const QString& key) override
    {
        std::lock_guard lock(m_mutex);
        ++m_removals;
        m_values.remove(key);
    }

    int writes() const
    {
        Persistence::flush();
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    int removals() const
    {
        Persistence::flush();
        std::lock_guard lock(m_mutex);
        return m_removals;
    }
    // Counts from here on, once the saves asked for before are done.
    void resetCounts()
    {
        Persistence::flush();
        std::lock_guard lock(m_mutex);
        m_writes = 0;
        m_removals = 0;
    }

private:
    mutable std::mutex m_mutex;
    int m_writes = 0;
    int m_removals = 0;
    QHash<QString, QVariant> m_values;
};

// Installs a fresh store for one test and gives it back.
inline std::shared_ptr<CountingSettings> installSettings()
{
    auto store = std::make_shared<CountingSettings>();
    Settings::install(store);
    return store;
}

inline const QString kSessionKey = QStringLiteral("tallyvantage.session");

inline QJsonObject storedSession(const Settings& settings)
{
    return QJsonDocument::fromJson(settings.dataValue(kSessionKey)).object();
}

inline SportScoreState tennisScore(
    qint64 games1, qint64 games2, GamePoint p1 = GamePoint::zero, GamePoint p2 = GamePoint::zero, qint64 serving = 1)
{
    return ScoreState { { SetScore { games1, games2, std::nullopt } }, GameScore { p1, p2 }, serving };
}

inline Marker marker(double time, qint64 games1 = 0, std::optional<QString> label = std::nullopt)
{
    return Marker { QUuid::createUuid(), time, tennisScore(games1, 0), std::move(label) };
}

// A best-of-three tennis singles, as the shell, editor and export sheet tests set it up.
inline MatchConfig match(std::optional<QUrl> logo = std::nullopt)
{
    MatchConfig c;
    c.team1.player1 = QStringLiteral("Halvecki");
    c.team2.player1 = QStringLiteral("Vordun");
    c.numberOfSets = 3;
    c.logoURL = std::move(logo);
    return c;
}

inline MatchConfig config(SportID sport = SportID::tennis, qint64 sets = 3)
{
    MatchConfig c;
    c.sport = sport;
    c.team1.player1 = QStringLiteral("Ada");
    c.team2.player1 = QStringLiteral("Bea");
    c.numberOfSets = sets;
    return c;
}

} // namespace StateFixtures
