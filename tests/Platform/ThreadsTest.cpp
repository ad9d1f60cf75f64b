#include "Platform/Threads.h"
#include "EventLoop.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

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
