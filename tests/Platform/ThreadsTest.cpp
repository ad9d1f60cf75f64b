#include "Platform/Threads.h"
#include "EventLoop.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Held by a thread until its system thread tears down, after QThread::wait has returned:
// takes its time, then says it is gone.
struct SlowGoodbye {
    ~SlowGoodbye()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        static constexpr char kGone[] = "thread torn down\n";
        (void)::write(STDERR_FILENO, kGone, sizeof kGone - 1);
    }
};

TEST(ThreadsDeathTest, ExitWaitsForAThreadStillTearingDown)
{
    // The test main asked for the wait first thing, as every program's main does; the
    // child starts over from main.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QThread* thread = QThread::create([] {
                thread_local SlowGoodbye goodbye;
                (void)goodbye;
            });
            thread->start();
            thread->wait();
            delete thread;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "thread torn down");
}

TEST(Threads, DeliversAResultOnALaterTurnOfTheEventLoop)
{
    QObject context;
    std::optional<int> delivered;
    QFuture<int> work = Threads::run([] { return 7; });
    work.waitForFinished();
    Threads::deliver(work, &context, [&delivered](int value) { delivered = value; });
    EXPECT_FALSE(delivered) << "never while the caller is still running";
    ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, 7);
}

TEST(Threads, DeliversNothingToAContextThatIsGone)
{
    QPromise<int> promise;
    promise.start();
    bool delivered = false;
    auto context = std::make_unique<QObject>();
    Threads::deliver(promise.future(), context.get(), [&delivered](int) { delivered = true; });
    // The same result handed to a context that stays, asked for afterwards: it arrives no
    // earlier than the gone context's would have.
    QObject witness;
    std::optional<int> witnessed;
    Threads::deliver(promise.future(), &witness, [&witnessed](int value) { witnessed = value; });
    context.reset();
    promise.addResult(3);
    promise.finish();
    ASSERT_TRUE(waitFor([&] { return witnessed.has_value(); }));
    EXPECT_EQ(*witnessed, 3);
    EXPECT_FALSE(delivered);
}

TEST(Threads, AFutureWithoutAResultDeliversTheDefaultValue)
{
    QObject context;
    QPromise<QString> promise;
    promise.start();
    std::optional<QString> delivered;
    Threads::deliver(promise.future(), &context, [&delivered](const QString& value) { delivered = value; });
    promise.finish();
    ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
    EXPECT_TRUE(delivered->isNull());
}

} // namespace
