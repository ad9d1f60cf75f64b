#include "Window/QuitShortcut.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

QuitShortcut::QuitShortcut(QAction& quit)
    : QObject(&quit)
    , m_quit(quit)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuitShortcut::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches a widget only when no enabled shortcut took it: the menu's own
    // Quit runs otherwise.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()) == m_quit.shortcut()) {
        m_quit.trigger();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
