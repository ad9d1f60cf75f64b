#pragma once

#include <QLineEdit>

class QUndoStack;

// The marker's label field. Undo and redo, by key or from its context menu, act on the
// window's undo history, where every keystroke is a "Rename Marker" step, instead of on the
// field's private history, which would leave the field and the marker apart.
class MarkerLabelField final : public QLineEdit {
    Q_OBJECT

public:
    explicit MarkerLabelField(QUndoStack& undoStack, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QUndoStack& m_undoStack;
};
