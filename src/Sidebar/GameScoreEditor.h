#pragma once

#include "Models/Types.h"
#include "Sidebar/Binding.h"

#include <QWidget>

#include <array>

class AppState;
class PlainButton;
class QLabel;
class ServingDot;

// The current game of a tennis-style score: per team a serving dot, the team's name, a
// serve button and one button per game point (0, 15, 30, 40, 40 for deuce, Ad). A click
// writes exactly one field (that team's point, or the serving team) and the whole score
// once through the binding; no scoring rule is applied.
class GameScoreEditor final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::array<GamePoint, 6> kPoints { GamePoint::zero, GamePoint::fifteen, GamePoint::thirty,
        GamePoint::forty, GamePoint::deuce, GamePoint::advantage };

    GameScoreEditor(Binding<ScoreState> score, AppState& state, QWidget* parent = nullptr);

    // Shows the bound score and the texts again, in place.
    void refresh();

    // Team 1 or 2.
    PlainButton* pointButton(int team, GamePoint point) const;
    PlainButton* serveButton(int team) const;

private:
    struct Team {
        ServingDot* dot;
        QLabel* name;
        PlainButton* serve;
        std::array<PlainButton*, kPoints.size()> points;
    };

    QWidget* makeTeam(int team);
    void refreshTeam(int team, const ScoreState& score);

    Binding<ScoreState> m_score;
    AppState& m_state;
    QLabel* m_heading;
    std::array<Team, 2> m_teams {};
};
