#pragma once

#include "Models/Types.h"
#include "Sidebar/Binding.h"
#include "Sidebar/QueuedRebuild.h"

#include <QWidget>

class AppState;
class GameScoreEditor;
class PointGameScoreEditor;

// The game editor that suits the bound score's kind: the tennis-style GameScoreEditor or the
// PointGameScoreEditor, each on a binding derived from the whole score. Serves the initial
// score and the selected marker's score alike.
//
// Should the bound score turn to the other kind while an editor is shown, that editor drops
// its writes (the tennis one shows an empty zero-zero game, the points one the score it was
// built with) until the other editor replaces it on the next turn of the event loop.
class InitialGameScoreEditor final : public QWidget {
    Q_OBJECT

public:
    InitialGameScoreEditor(Binding<SportScoreState> score, AppState& state, QWidget* parent = nullptr);

    void refresh();

    // The editor shown; exactly one of the two is set.
    GameScoreEditor* tennisEditor() const { return m_tennis; }
    PointGameScoreEditor* pointEditor() const { return m_points; }

private:
    void rebuild();

    Binding<SportScoreState> m_score;
    AppState& m_state;
    GameScoreEditor* m_tennis = nullptr;
    PointGameScoreEditor* m_points = nullptr;
    QueuedRebuild m_rebuild;
};
