#pragma once

#include <QObject>

#include <functional>

class QWidget;

// A structural rebuild (rows added or removed, an editor swapped) run on the next turn of
// the event loop, once however often it was asked for before then. A click that changes the
// model may make its own widget obsolete; running the rebuild later means no widget is
// deleted while its own click is still being handled.
class QueuedRebuild {
public:
    // `context` owns this object; the rebuild never runs after it is gone.
    QueuedRebuild(QObject* context, std::function<void()> rebuild);

    void schedule();
    bool isPending() const { return m_pending; }

    // Takes a widget out of view at once and deletes it when control returns to the event
    // loop.
    static void retire(QWidget* widget);

private:
    QObject* m_context;
    std::function<void()> m_rebuild;
    bool m_pending = false;
};
