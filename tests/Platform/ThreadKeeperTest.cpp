#include "Platform/ThreadKeeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A kept thread that runs until it is told to end, then says it has ended.
struct Worker {
    std::mutex mutex;
    std::condition_variable changed;
    bool told = false;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    std::thread start()
    {
        return std::thread([this] {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return told; });
            ended->store(true);
        });
    }
    void tell()
    {
        {
            const std::lock_guard lock(mutex);
            told = true;
        }
        changed.notify_all();
    }
};

TEST(ThreadKeeper, JoinsEndedThreadsAtItsNextUseAndStopsTheRestOnlyWhenAsked)
{
    Worker first;
    Worker second;
    int stops = 0;
    ThreadKeeper keeper;
    keeper.keep(first.start(), first.ended);
    keeper.keep(second.start(), second.ended, [&] {
        ++stops;
        second.tell();
    });
    EXPECT_EQ(keeper.running(), 2u);

    first.tell();
    while (!first.ended->load())
        std::this_thread::yield();
    EXPECT_EQ(keeper.running(), 1u) << "the ended thread is joined, the other still kept";
    EXPECT_EQ(stops, 0);

    keeper.stopAndJoinAll();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(second.ended->load()) << "returns only once the stopped thread has ended";
    EXPECT_EQ(keeper.running(), 0u);
}

// Waiting until a deadline: the threads that end by then are joined; one still running is let
// go to end on its own, and counted. (The deadlines measure no speed: one lies far ahead, and
// only guards against a hang, the other has passed already.)
TEST(ThreadKeeper, JoinsUntilADeadlineAndLetsGoOfThreadsStillRunningThen)
{
    using namespace std::chrono_literals;
    ThreadKeeper keeper;
    Worker stopped;
    Worker ended;
    keeper.keep(stopped.start(), stopped.ended, [&] { stopped.tell(); });
    keeper.keep(ended.start(), ended.ended);
    ended.tell();
    EXPECT_EQ(keeper.stopAndJoinAll(std::chrono::steady_clock::now() + 10min), 0u);
    EXPECT_TRUE(stopped.ended->load()) << "the one told to stop was waited for";
    EXPECT_EQ(keeper.running(), 0u);

    // Shared with its thread, which outlives the keeper's wait.
    const auto straggler = std::make_shared<Worker>();
    Worker done;
    keeper.keep(std::thread([straggler] {
        {
            std::unique_lock lock(straggler->mutex);
            straggler->changed.wait(lock, [&] { return straggler->told; });
        }
        straggler->ended->store(true);
    }),
        straggler->ended);
    keeper.keep(done.start(), done.ended);
    done.tell();
    while (!done.ended->load())
        std::this_thread::yield();
    EXPECT_EQ(keeper.stopAndJoinAll(std::chrono::steady_clock::now() - 1s), 1u)
        << "past the deadline, the ended thread is joined and the running one let go";
    EXPECT_EQ(keeper.running(), 0u);
    straggler->tell();
    while (!straggler->ended->load())
        std::this_thread::yield();
}

} // namespace
