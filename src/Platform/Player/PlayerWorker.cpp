/*
 * Gathers the stopped workers' threads of all players in one keeper and, when the application
 * ends, waits for them until kEndWait runs out.
 */
#include "Platform/Player/PlayerWorker.h"

#include "Platform/ThreadKeeper.h"

#include <QCoreApplication>

namespace {

ThreadKeeper& stoppedWorkers()
{
    static ThreadKeeper stopped;
    return stopped;
}

} // namespace

bool PlayerWorkers::waitForStopped()
{
    // A count of zero threads still running at the deadline means none was let go.
    return stoppedWorkers().stopAndJoinAll(std::chrono::steady_clock::now() + kEndWait) == 0;
}

void PlayerWorkers::keep(std::thread thread, std::shared_ptr<const std::atomic<bool>> ended)
{
    // The application's end waits for what the players left behind.
    static const bool atTheEnd = [] {
        qAddPostRoutine([] { waitForStopped(); });
        return true;
    }();
    (void)atTheEnd;
    stoppedWorkers().keep(std::move(thread), std::move(ended));
}
