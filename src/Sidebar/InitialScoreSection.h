#pragma once

#include "Sidebar/QueuedRebuild.h"

#include <QWidget>

class AppState;
class InitialGameScoreEditor;
class QAbstractButton;
class QPropertyAnimation;
class SetScoreEditor;

// The score before the first marker, collapsed by default: a header row that expands and
// collapses it, and, expanded with a match configuration, the set and game editors of
// `AppState.initialScore`. Edits are stored directly: no undo step, no save of their own
// (the next save takes them along).
class InitialScoreSection final : public QWidget {
    Q_OBJECT

public:
    explicit InitialScoreSection(AppState& state, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // The header row; a click expands or collapses the section.
    QAbstractButton* headerButton() const { return m_headerButton; }
    // The editors while they are built (expanded, with a match configuration).
    SetScoreEditor* setEditor() const { return m_setEditor; }
    InitialGameScoreEditor* gameEditor() const { return m_gameEditor; }

signals:
    // The editors were built anew.
    void rebuilt();

private:
    void toggle();
    void refresh();
    void rebuild();

    AppState& m_state;
    bool m_expanded = false;
    QAbstractButton* m_headerButton;
    QWidget* m_body;
    QWidget* m_editors = nullptr;
    SetScoreEditor* m_setEditor = nullptr;
    InitialGameScoreEditor* m_gameEditor = nullptr;
    QPropertyAnimation* m_animation;
    QueuedRebuild m_rebuild;
};
