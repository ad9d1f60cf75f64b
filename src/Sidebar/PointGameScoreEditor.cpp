/*
 * Edits the current game of a point-count score. Each team gets a caption, a stepper bound to that
 * team's points, and a serve button. Every write reads the whole score through the binding,
 * changes one field and writes the score back. refresh pushes the texts and the score into the
 * existing widgets, and both the constructor and each serve click end with it.
 */
#include "Sidebar/PointGameScoreEditor.h"

#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Sidebar/PlainButton.h"
#include "Sidebar/SidebarStyle.h"
#include "Sidebar/Stepper.h"
#include "Utils/DesignTokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kPointsWidth = 28;

// Team 1 maps to team1 and any other value to team2. The setter re-reads the score at write time,
// so fields written since the binding was made are kept.
Binding<qint64> pointsBinding(const Binding<PointScoreState>& score, int team)
{
    return {
        [score, team] {
            const PointScoreState value = score.get();
            return team == 1 ? value.currentGame.team1 : value.currentGame.team2;
        },
        [score, team](const qint64& points) {
            PointScoreState changed = score.get();
            (team == 1 ? changed.currentGame.team1 : changed.currentGame.team2) = points;
            score.set(changed);
        },
    };
}

} // namespace

PointGameScoreEditor::PointGameScoreEditor(Binding<PointScoreState> score, AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_score(std::move(score))
    , m_state(state)
{
    m_heading = SidebarStyle::editorHeading(this);
    m_servingTitle = TextLabel::make({}, SidebarStyle::caption(), DS::textSecondary, this);

    auto* pointsRow = new QHBoxLayout;
    pointsRow->setSpacing(8);
    auto* serveRow = new QHBoxLayout;
    serveRow->setSpacing(8);
    serveRow->addWidget(m_servingTitle);
    serveRow->addStretch(1);
    // Slot i = team - 1: team 1 goes in slot 0, team 2 in slot 1.
    for (const int team : { 1, 2 }) {
        const size_t i = size_t(team - 1);
        m_teamTitles[i] = TextLabel::make({}, SidebarStyle::caption(), DS::textSecondary, this);
        m_steppers[i] = new Stepper(pointsBinding(m_score, team), this);
        m_steppers[i]->setLabelWidth(kPointsWidth);
        // The stretch before team 2 pushes its pair to the right edge while team 1 stays left.
        if (team == 2)
            pointsRow->addStretch(1);
        pointsRow->addWidget(m_teamTitles[i]);
        pointsRow->addWidget(m_steppers[i]);

        m_serve[i] = SidebarStyle::serveButton(this);
        // Clicking the team already serving writes the same score again.
        connect(m_serve[i], &QAbstractButton::clicked, this, [this, team] {
            PointScoreState changed = m_score.get();
            changed.servingTeam = team;
            m_score.set(changed);
            // Refreshes at once so the checked state of both serve buttons follows the write.
            refresh();
        });
        serveRow->addWidget(m_serve[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_heading);
    layout->addLayout(pointsRow);
    layout->addLayout(serveRow);
    // The first fill: the labels were created with empty text.
    refresh();
}

void PointGameScoreEditor::refresh()
{
    m_heading->setText(m_state.t(L10nKey::gameScore));
    const QString serving = m_state.t(L10nKey::serving);
    m_servingTitle->setText(serving);
    const qint64 servingTeam = m_score.get().servingTeam;
    for (const int team : { 1, 2 }) {
        const size_t i = size_t(team - 1);
        const QString name = m_state.t(team == 1 ? L10nKey::team1 : L10nKey::team2);
        m_teamTitles[i]->setText(name);
        // Each stepper gets the team's localised name and the language, then re-reads its points.
        m_steppers[i]->setName(name, m_state.language());
        m_steppers[i]->refresh();
        m_serve[i]->setText(name);
        m_serve[i]->setAccessibleName(serving + QLatin1Char(' ') + name);
        // When servingTeam is 1 or 2 exactly one button is checked; any other value checks none.
        m_serve[i]->setChecked(servingTeam == team);
    }
}
