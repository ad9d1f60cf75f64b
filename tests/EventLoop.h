#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QThreadPool>

#include <chrono>

// How long a test waits for the event that proves its point (a signal, a file, a line a
// program prints, a whole export) before it calls it a hang. Only a guard: no test measures
// the machine's speed, and the suite must pass on two busy cores under the sanitizers.
inline constexpr std::chrono::milliseconds kHang { 300000 };
inline constexpr int kHangMs = int(kHang.count());

// Runs what was queued: posted work such as a screen's rebuild, then the deletion of the
// objects it retired, three rounds over, since one round's work may queue more.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the event loop until `condition` holds; false if it still does not after kHang.
template <typename Condition> bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, kHangMs);
}

// Waits until every task on the global pool has ended (the program reads videos, pictures
// and CSV files there), then hands their results over. What a check that nothing happened
// waits for: whatever those reads would have done has been done.
inline bool finishWorkers()
{
    const bool done = QThreadPool::globalInstance()->waitForDone(kHangMs);
    settle();
    return done;
}
