#include "EventLoop.h"
#include "Platform/BoundedQueue.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// Items are their own size in bytes; the queue tells when it is asked the size of `watched`
// (the producer is then inside push()).
struct SizedQueue {
    explicit SizedQueue(int watched)
        : queue(8, 100, [this, watched](const int& item) {
            if (item == watched)
                asked.set_value();
            return size_t(item);
        })
    {
    }

    std::promise<void> asked;
    BoundedQueue<int> queue;
};

TEST(BoundedQueue, WhatFitsItsBytesGoesInAtOnceAndOneItemAlwaysFits)
{
    SizedQueue sized(0);
    BoundedQueue<int>& queue = sized.queue;
    for (const int item : { 30, 40, 30 })
        EXPECT_TRUE(queue.push(item)); // exactly 100 bytes
    for (const int item : { 30, 40, 30 })
        EXPECT_EQ(queue.pop(), item);
    EXPECT_TRUE(queue.push(500)) << "larger than the whole capacity, alone";
    EXPECT_EQ(queue.pop(), 500);
}

// A push past the byte capacity waits for room: it goes in once a pop makes room, and is
// dropped when the queue closes first.
TEST(BoundedQueue, APushPastItsBytesWaitsForRoom)
{
    for (const bool popFirst : { true, false }) {
        SCOPED_TRACE(popFirst ? "room made" : "closed");
        SizedQueue sized(50);
        BoundedQueue<int>& queue = sized.queue;
        ASSERT_TRUE(queue.push(60));
        auto pushed = std::async(std::launch::async, [&] { return queue.push(50); });
        ASSERT_EQ(sized.asked.get_future().wait_for(kHang), std::future_status::ready);
        if (popFirst) {
            EXPECT_EQ(queue.pop(), 60);
            ASSERT_EQ(pushed.wait_for(kHang), std::future_status::ready);
            EXPECT_TRUE(pushed.get());
            EXPECT_EQ(queue.pop(), 50);
        } else {
            queue.close();
            EXPECT_FALSE(pushed.get()) << "it was still waiting";
            EXPECT_EQ(queue.pop(), 60);
            EXPECT_EQ(queue.pop(), std::nullopt);
        }
    }
}

} // namespace
