/*
 * Hosts the game editor that suits the bound score's kind and swaps it when the kind changes.
 * rebuild() retires the editor shown and builds a new one on a binding derived from the whole
 * score; refresh() notices a kind mismatch, only schedules that rebuild, and meanwhile refreshes
 * the editor still shown.
 */
#include "Sidebar/InitialGameScoreEditor.h"

#include "Sidebar/GameScoreEditor.h"
#include "Sidebar/PointGameScoreEditor.h"
#include "Sidebar/ScoreBindings.h"

#include <QVBoxLayout>

#include <utility>
#include <variant>

InitialGameScoreEditor::InitialGameScoreEditor(Binding<SportScoreState> score, AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_score(std::move(score))
    , m_state(state)
    , m_rebuild(this, [this] { rebuild(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void InitialGameScoreEditor::rebuild()
{
    QueuedRebuild::retire(m_tennis);
    QueuedRebuild::retire(m_points);
    m_tennis = nullptr;
    m_points = nullptr;
    const SportScoreState bound = m_score.get();
    QWidget* editor = nullptr;
    // A points score gets the points editor, built with the points value read now; any other kind
    // gets the tennis editor.
    if (const auto* points = std::get_if<PointScoreState>(&bound))
        editor = m_points = new PointGameScoreEditor(ScoreBindings::pointGameBinding(m_score, *points), m_state, this);
    else
        editor = m_tennis = new GameScoreEditor(ScoreBindings::tennisGameBinding(m_score), m_state, this);
    layout()->addWidget(editor);
}

void InitialGameScoreEditor::refresh()
{
    const bool tennis = m_score.read([](const SportScoreState& s) { return std::holds_alternative<ScoreState>(s); });
    // The mismatch only schedules a rebuild; the current editor stays and is refreshed below until
    // the queued rebuild replaces it.
    if (tennis != (m_tennis != nullptr))
        m_rebuild.schedule();
    if (m_tennis)
        m_tennis->refresh();
    if (m_points)
        m_points->refresh();
}
