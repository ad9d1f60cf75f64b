#include "Platform/ThreadKeeper.h"

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
