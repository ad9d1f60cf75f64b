#pragma once

#include "Models/Types.h"

#include <QWidget>

#include <array>
#include <optional>

class AppState;
class LiveScoreTable;
class QLabel;

// The score in force at the playhead, read-only: a row per team with the serving dot, the
// team's name, its games in each set and its current game; "No config" without a match
// configuration. It follows the playhead during playback by changing the shown values in
// place, never by rebuilding.
class LiveScoreSection final : public QWidget {
    Q_OBJECT

public:
    // What one team's row shows.
    struct Row {
        QString name;
        // The team's count of each set, joined by two blanks; tie-break points are not shown.
        QString setGames;
        QString game;
        bool serving = false;
        bool operator==(const Row&) const = default;
    };

    // Team 1 or 2.
    static Row rowContent(const SportScoreState& score, const MatchConfig& config, int team);

    explicit LiveScoreSection(AppState& state, QWidget* parent = nullptr);

    // The two rows shown; none while "No config" is shown instead.
    std::optional<std::array<Row, 2>> shownRows() const;
    QLabel* noConfigLabel() const { return m_noConfig; }

private:
    // The texts that change only with the language.
    void retranslate();
    void refresh();

    AppState& m_state;
    QLabel* m_heading;
    LiveScoreTable* m_table;
    QLabel* m_noConfig;
};
