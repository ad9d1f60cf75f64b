/*
 * Reports the part of a widget that its ancestors leave in view. The constructor installs the
 * object as an event filter on the widget and on every ancestor up to its window. rect() walks
 * that same chain each time it is called.
 */
#include "Components/VisibleArea.h"

#include <QEvent>
#include <QWidget>

VisibleArea::VisibleArea(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    watchAncestors();
}

QRect VisibleArea::rect() const
{
    if (!m_widget->isVisible())
        return {};
    QRect shown = m_widget->rect();
    // Each parent clips its children: intersect with every ancestor's rectangle up to the
    // window, each taken into the widget's coordinates.
    QPoint origin;
    // origin gathers the negated positions: for a widget at (10,20) inside a parent at (5,0),
    // origin becomes (-10,-20) and then (-15,-20), which places each parent's rectangle in the
    // widget's coordinates.
    for (const QWidget* w = m_widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin -= w->pos();
        shown &= w->parentWidget()->rect().translated(origin);
    }
    return shown;
}

void VisibleArea::watchAncestors()
{
    // Filters come off the old chain first, so an ancestor that a reparenting left behind stops
    // reporting; a QPointer that has turned null skips a widget already destroyed.
    for (const QPointer<QWidget>& w : m_watched)
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    for (QWidget* w = m_widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.emplace_back(w);
    }
}

bool VisibleArea::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        emit changed();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        emit changed();
        break;
    default:
        break;
    }
    // Returning false lets every event go on to the watched widget.
    return false;
}
