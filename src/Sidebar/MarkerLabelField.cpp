#include "Sidebar/MarkerLabelField.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QUndoStack>

namespace {

enum class HistoryKey { none, undo, redo };

HistoryKey historyKey(const QKeyEvent& key)
{
    if (key.matches(QKeySequence::Undo))
        return HistoryKey::undo;
    const QKeyCombination pressed = key.keyCombination();
    if (key.matches(QKeySequence::Redo)
        || pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z))
        return HistoryKey::redo;
    return HistoryKey::none;
}

} // namespace

MarkerLabelField::MarkerLabelField(QUndoStack& undoStack, QWidget* parent)
    : QLineEdit(parent)
    , m_undoStack(undoStack)
{
}

bool MarkerLabelField::event(QEvent* event)
{
    // The shortcut override keeps the window's own Undo shortcut from firing as well; the key
    // press that follows does the work.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const HistoryKey key = historyKey(*static_cast<QKeyEvent*>(event));
        if (key != HistoryKey::none) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (key == HistoryKey::undo)
                    m_undoStack.undo();
                else
                    m_undoStack.redo();
            }
            return true;
        }
    }
    return QLineEdit::event(event);
}

void MarkerLabelField::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu's undo and redo entries are known by their titles, which Qt makes
    // from these same translated texts.
    const QString undoTitle = QLineEdit::tr("&Undo");
    const QString redoTitle = QLineEdit::tr("&Redo");
    QPointer<QMenu> menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        const bool undo = action->text().startsWith(undoTitle);
        if (!undo && !action->text().startsWith(redoTitle))
            continue;
        action->disconnect(this);
        action->setEnabled(undo ? m_undoStack.canUndo() : m_undoStack.canRedo());
        connect(action, &QAction::triggered, &m_undoStack, undo ? &QUndoStack::undo : &QUndoStack::redo);
    }
    menu->exec(event->globalPos());
    delete menu;
}
