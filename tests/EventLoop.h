#pragma once

#include <QCoreApplication>
#include <QEvent>

// Runs what was queued: posted work such as a screen's rebuild, then the deletion of the
// objects it retired, three rounds over, since one round's work may queue more.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
