#pragma once

#include "Models/Types.h"
#include "Sidebar/Binding.h"

#include <QWidget>

#include <array>

class AppState;
class PlainButton;
class QLabel;
class Stepper;

// The current game of a point-count score: a point stepper per team (0 to 99) and the two
// serve buttons. A click changes one field and writes the whole score once through the
// binding; no scoring rule is applied.
class PointGameScoreEditor final : public QWidget {
    Q_OBJECT

public:
    PointGameScoreEditor(Binding<PointScoreState> score, AppState& state, QWidget* parent = nullptr);

    // Shows the bound score and the texts again, in place.
    void refresh();

    // Team 1 or 2.
    Stepper* pointStepper(int team) const { return m_steppers[size_t(team == 1 ? 0 : 1)]; }
    PlainButton* serveButton(int team) const { return m_serve[size_t(team == 1 ? 0 : 1)]; }

private:
    Binding<PointScoreState> m_score;
    AppState& m_state;
    QLabel* m_heading;
    QLabel* m_servingTitle;
    std::array<QLabel*, 2> m_teamTitles {};
    std::array<Stepper*, 2> m_steppers {};
    std::array<PlainButton*, 2> m_serve {};
};
