#pragma once

#include "Models/Types.h"
#include "Sidebar/QueuedRebuild.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class InitialGameScoreEditor;
class MarkerLabelField;
class QLabel;
class QUndoStack;
class SetScoreEditor;

// The "Edit Marker" panel: the selected marker's label, set counts and game, each change one
// undo step and one save; a hint while no marker is selected. The editors are bound to the
// marker's id, not its position, and are rebuilt (on the next turn of the event loop) only
// when another marker is selected; edits and undo refresh them in place.
class SelectedMarkerEditor final : public QWidget {
    Q_OBJECT

public:
    SelectedMarkerEditor(AppState& state, QUndoStack& undoStack, QWidget* parent = nullptr);

    // The marker being edited; none while the hint is shown.
    std::optional<QUuid> editedMarker() const { return m_edited; }
    QLabel* hintLabel() const { return m_hint; }
    MarkerLabelField* labelField() const { return m_labelField; }
    SetScoreEditor* setEditor() const { return m_setEditor; }
    InitialGameScoreEditor* gameEditor() const { return m_gameEditor; }

signals:
    // The editors were built anew.
    void rebuilt();

private:
    std::optional<QUuid> markerToEdit() const;
    void refresh();
    void rebuild();
    // Fills the label field with the model's label without writing it back.
    void showLabel(const QString& label);

    AppState& m_state;
    QUndoStack& m_undoStack;
    std::optional<QUuid> m_edited;
    QWidget* m_content = nullptr;
    QLabel* m_header = nullptr;
    MarkerLabelField* m_labelField = nullptr;
    SetScoreEditor* m_setEditor = nullptr;
    InitialGameScoreEditor* m_gameEditor = nullptr;
    QLabel* m_hint;
    QueuedRebuild m_rebuild;
};
