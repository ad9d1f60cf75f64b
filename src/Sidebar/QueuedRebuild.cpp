/*
 * Merges rebuild requests into one queued call on the context object. It also takes widgets out of
 * layout and view before their deferred deletion.
 */
#include "Sidebar/QueuedRebuild.h"

#include <QLayout>
#include <QWidget>

#include <utility>

QueuedRebuild::QueuedRebuild(QObject* context, std::function<void()> rebuild)
    : m_context(context)
    , m_rebuild(std::move(rebuild))
{
}

void QueuedRebuild::schedule()
{
    // Already queued: the one pending call will see the latest model.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // Cleared before the rebuild, so a schedule made during it queues a fresh call.
            m_pending = false;
            m_rebuild();
        },
        Qt::QueuedConnection);
}

void QueuedRebuild::retire(QWidget* widget)
{
    if (!widget)
        return;
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}
