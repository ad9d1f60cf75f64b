#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <thread>
#include <utility>

// Threads the program starts. A fatal signal is handled on the thread that caused it, and a
// thread that dies of a stack overflow has no stack left to run the crash handler on: each
// thread needs an alternate signal stack of its own. Every thread the program starts gets
// one first thing, through these helpers: start() for a thread of its own, run() for a
// task on a pool, guarded() for any other API that runs a callable on a thread.
namespace Threads {

// Makes the process's exit, once every static object is gone, wait until it is the only
// thread left (for a few seconds at most). Qt's threads are detached: QThread::wait and
// QThreadPool::waitForDone return while the system thread is still tearing itself down,
// and what runs at exit after the static objects (the leak checker of the test builds
// among it) must not find a thread half gone. First thing in main, before anything that
// starts or keeps threads, so that its turn at exit comes after theirs.
void waitAtExitForOtherThreads();

// Gives the calling thread an alternate signal stack, unless it has one already (the main
// thread's, or a sanitizer's); the stack is freed when the thread ends. Cheap after the
// first call on a thread.
void ensureSignalStack();

// `body`, first making sure of the signal stack of the thread it runs on.
template <typename F> auto guarded(F&& body)
{
    return [body = std::forward<F>(body)]() mutable -> decltype(auto) {
        ensureSignalStack();
        return body();
    };
}

// A thread of its own running `body`.
template <typename F> std::thread start(F&& body)
{
    return std::thread(guarded(std::forward<F>(body)));
}

// `body` on a thread of `pool` (the global pool when none), as QtConcurrent::run does.
template <typename F> auto run(F&& body, QThreadPool* pool = QThreadPool::globalInstance())
{
    return QtConcurrent::run(pool, guarded(std::forward<F>(body)));
}

// Hands the result of `future` (a default value when it has none) to `done` on `context`'s
// thread, always on a later turn of its event loop; once `context` is gone nothing is
// handed over. (QFuture::then with a context asserts in Qt 6.4 when the context goes
// first, so a watcher owned by the context carries the result instead.)
template <typename T, typename Done> void deliver(const QFuture<T>& future, QObject* context, Done&& done)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::forward<Done>(done)]() mutable {
            watcher->deleteLater();
            done(watcher->future().resultCount() > 0 ? watcher->result() : T {});
        });
    watcher->setFuture(future);
}

} // namespace Threads
