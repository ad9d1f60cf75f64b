// A stopping signal becomes an event the program takes up where it chooses; a file-size
// limit becomes a write error.
#include "Platform/ProcessSignals.h"
#include "EventLoop.h"

#include <QFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// caught() is read straight after raise(), so the first signal must be recorded by the time
// raise() returns, while the announcement reaches the spy only once the event loop runs inside
// waitFor. The SIGTERM raised second does not replace SIGHUP as the caught signal.
TEST(ProcessSignals, TheFirstStoppingSignalIsNotedAndAnnouncedOnce)
{
    ProcessSignals stop;
    QSignalSpy announced(&stop, &ProcessSignals::received);
    EXPECT_EQ(stop.caught(), 0);
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    EXPECT_EQ(stop.caught(), SIGHUP);
    ASSERT_TRUE(waitFor([&] { return !announced.isEmpty(); }));
    EXPECT_EQ(announced.takeFirst().value(0).toInt(), SIGHUP);
    ::raise(SIGINT);
    // The later signal wakes the loop too; it is not announced again.
    auto* notifier = stop.findChild<QSocketNotifier*>();
    ASSERT_NE(notifier, nullptr);
    // Waiting for the notifier's activated signal proves the later SIGINT reached the loop, so the
    // check below that nothing new was announced comes after that wake and cannot pass just
    // because the loop had not run yet.
    QSignalSpy woken(notifier, &QSocketNotifier::activated);
    ASSERT_TRUE(waitFor([&] { return !woken.isEmpty(); }));
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(stop.caught(), SIGHUP);
}

// Set from inside the signal handler, so it is atomic; it stays 0 until the test's own handler
// runs.
std::atomic<int> handledBefore { 0 };

TEST(ProcessSignals, WhenItGoesTheSignalsAreHandledAsBefore)
{
    // A lambda without captures converts to the plain function pointer that sa_handler takes.
    struct sigaction own { };
    own.sa_handler = [](int signal) { handledBefore = signal; };
    sigemptyset(&own.sa_mask);
    struct sigaction original { };
    // The handler in place before is saved so that it can be put back at the end, leaving SIGHUP
    // as other tests found it.
    ASSERT_EQ(::sigaction(SIGHUP, &own, &original), 0);
    {
        const ProcessSignals stop;
        ::raise(SIGHUP);
        // While stop exists, SIGHUP goes to it rather than to the test's own handler.
        EXPECT_EQ(handledBefore, 0);
    }
    ::raise(SIGHUP);
    EXPECT_EQ(handledBefore, SIGHUP);
    ::sigaction(SIGHUP, &original, nullptr);
}

// Without it, SIGXFSZ would end this test program.
TEST(ProcessSignals, AWritePastTheFileSizeLimitFailsAsOnAFullDisk)
{
    const ProcessSignals stop;
    QTemporaryDir dir;
    const int fd = ::open(QFile::encodeName(dir.filePath(QStringLiteral("big"))).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // Only the soft limit drops to 1024 and the hard limit is kept, because an unprivileged
    // process cannot raise a hard limit again, and the restore below would then fail.
    const rlimit small { 1024, original.rlim_max };
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const char bytes[1024] = {};
    const ssize_t first = ::write(fd, bytes, sizeof bytes);
    // The first write fills the file exactly to the limit, so this one starts at offset 1024 with
    // no room left. errno is copied at once, before setrlimit and close can overwrite it.
    const ssize_t second = ::write(fd, bytes, sizeof bytes);
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &original);
    ::close(fd);
    EXPECT_EQ(first, 1024);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(error, EFBIG);
}

} // namespace
