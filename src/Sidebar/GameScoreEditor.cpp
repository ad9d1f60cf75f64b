/*
 * Shows and edits the current game of a tennis-style score for two teams. The constructor builds,
 * per team, a title row (serving dot, name, serve button) and a row of checkable point buttons,
 * then refresh() fills every text, accessible name and checked state from the binding. Each click
 * reads the whole score through the binding, changes one field, writes it back once and refreshes,
 * so the buttons show what the owner stored rather than their own toggled state.
 */
#include "Sidebar/GameScoreEditor.h"

#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Sidebar/PlainButton.h"
#include "Sidebar/ServingDot.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kDotDiameter = 8;
constexpr qreal kDotOutlineOpacity = 0.4;

PlainButton* makePointButton(GamePoint point, QWidget* parent)
{
    auto* button = new PlainButton(parent);
    button->setText(displayString(point));
    // Checkable so that refresh can light the current point; checked, the button turns white on
    // accent with a bold caption.
    button->setCheckable(true);
    button->setLook({ DS::textPrimary, DS::surface, std::nullopt, SidebarStyle::caption() });
    button->setCheckedLook({ Qt::white, DS::accent, std::nullopt, SidebarStyle::caption(QFont::Bold) });
    button->setPadding({ 6, 3, 6, 3 });
    button->setRadius(4);
    return button;
}

// What a point button says to assistive technology: its title, except that the second "40"
// is deuce.
QString spokenPoint(GamePoint point, const AppState& state)
{
    // The forty and deuce buttons carry the same title, so only the spoken name tells them apart.
    return point == GamePoint::deuce ? state.t(L10nKey::deuce) : displayString(point);
}

} // namespace

GameScoreEditor::GameScoreEditor(Binding<ScoreState> score, AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_score(std::move(score))
    , m_state(state)
{
    m_heading = SidebarStyle::editorHeading(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_heading);
    layout->addWidget(makeTeam(1));
    layout->addWidget(makeTeam(2));
    // The teams are built with empty texts; this first refresh fills names, titles and checked
    // states.
    refresh();
}

QWidget* GameScoreEditor::makeTeam(int team)
{
    // Callers pass team 1 or 2, giving index 0 or 1 in m_teams.
    Team& parts = m_teams[size_t(team - 1)];
    auto* block = new QWidget(this);

    parts.dot = new ServingDot(kDotDiameter, kDotOutlineOpacity, block);
    parts.name = TextLabel::make({}, SidebarStyle::caption(), DS::textSecondary, block);
    parts.serve = SidebarStyle::serveButton(block);
    connect(parts.serve, &QAbstractButton::clicked, this, [this, team] {
        // The score is read at click time, not captured when the button was built, so changes made
        // elsewhere since then are kept in the write.
        ScoreState changed = m_score.get();
        changed.servingTeam = team;
        m_score.set(changed);
        // Refreshing after the write shows what the binding now returns, which is whatever the
        // owner chose to keep; a click the owner ignores leaves the old point lit.
        refresh();
    });
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(parts.dot);
    titleRow->addWidget(parts.name);
    titleRow->addStretch(1);
    titleRow->addWidget(parts.serve);

    auto* pointRow = new QHBoxLayout;
    pointRow->setSpacing(4);
    for (size_t i = 0; i < kPoints.size(); ++i) {
        const GamePoint point = kPoints[i];
        parts.points[i] = makePointButton(point, block);
        // Each button captures its own point by value; the team decides which side of currentGame
        // is replaced.
        connect(parts.points[i], &QAbstractButton::clicked, this, [this, team, point] {
            ScoreState changed = m_score.get();
            (team == 1 ? changed.currentGame.team1 : changed.currentGame.team2) = point;
            m_score.set(changed);
            refresh();
        });
        pointRow->addWidget(parts.points[i]);
    }
    pointRow->addStretch(1);

    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(titleRow);
    layout->addLayout(pointRow);
    return block;
}

void GameScoreEditor::refresh()
{
    m_heading->setText(m_state.t(L10nKey::gameScore));
    // One read of the score serves both teams.
    const ScoreState score = m_score.get();
    refreshTeam(1, score);
    refreshTeam(2, score);
}

void GameScoreEditor::refreshTeam(int team, const ScoreState& score)
{
    const Team& parts = m_teams[size_t(team - 1)];
    const QString name = m_state.t(team == 1 ? L10nKey::team1 : L10nKey::team2);
    const bool serving = score.servingTeam == team;
    const GamePoint current = team == 1 ? score.currentGame.team1 : score.currentGame.team2;

    parts.dot->setServing(serving);
    parts.name->setText(name);

    const QString serveTitle = m_state.t(serving ? L10nKey::serving : L10nKey::setServe);
    parts.serve->setText(serveTitle);
    parts.serve->setAccessibleName(name + QLatin1Char(' ') + serveTitle);
    parts.serve->setChecked(serving);

    for (size_t i = 0; i < kPoints.size(); ++i) {
        // Selection by exact value: a team at deuce lights only the second "40".
        parts.points[i]->setChecked(kPoints[i] == current);
        // The spoken name is the team's name, a space and the point, for example the team 1 name
        // followed by "15", so a screen reader can tell the two rows apart.
        parts.points[i]->setAccessibleName(name + QLatin1Char(' ') + spokenPoint(kPoints[i], m_state));
    }
}

PlainButton* GameScoreEditor::pointButton(int team, GamePoint point) const
{
    // Here any team other than 1 maps to the second team.
    const Team& parts = m_teams[size_t(team == 1 ? 0 : 1)];
    for (size_t i = 0; i < kPoints.size(); ++i)
        if (kPoints[i] == point)
            return parts.points[i];
    // Null for a point that is not in kPoints.
    return nullptr;
}

PlainButton* GameScoreEditor::serveButton(int team) const
{
    return m_teams[size_t(team == 1 ? 0 : 1)].serve;
}
