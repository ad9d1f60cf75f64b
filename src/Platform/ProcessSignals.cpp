#include "Platform/ProcessSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the handler touches: lock-free atomics and write(), nothing else.
std::atomic<int> firstSignal { 0 };
// The pipe lives as long as the process: a handler running on another thread while an
// instance goes never writes into a descriptor that was closed and reused.
std::atomic<int> wakeWriteEnd { -1 };
int wakeReadEnd = -1;
std::atomic<bool> instanceAlive { false };
static_assert(std::atomic<int>::is_always_lock_free);

void onStopSignal(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t written = ::write(wakeWriteEnd.load(), &byte, 1);
    errno = savedErrno;
}

void openWakePipe()
{
    if (wakeReadEnd >= 0)
        return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    wakeReadEnd = ends[0];
    wakeWriteEnd = ends[1];
}

void drainWakePipe()
{
    char bytes[64];
    while (::read(wakeReadEnd, bytes, sizeof bytes) > 0) { }
}

} // namespace

ProcessSignals::ProcessSignals(std::initializer_list<int> stopping, QObject* parent)
    : QObject(parent)
{
    if (instanceAlive.exchange(true))
        throw std::logic_error("ProcessSignals: one at a time");
    try {
        openWakePipe();
    } catch (...) {
        instanceAlive = false;
        throw;
    }
    drainWakePipe();
    firstSignal = 0;

    m_notifier = new QSocketNotifier(wakeReadEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProcessSignals::wake);

    struct sigaction action { };
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the stop is taken up where the program looks for it.
    action.sa_flags = SA_RESTART;
    for (const int signal : stopping) {
        struct sigaction previous { };
        if (::sigaction(signal, &action, &previous) == 0)
            m_previous.emplace_back(signal, previous);
    }
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous { };
    if (::sigaction(SIGXFSZ, &ignore, &previous) == 0)
        m_previous.emplace_back(SIGXFSZ, previous);
}

ProcessSignals::~ProcessSignals()
{
    for (const auto& [signal, previous] : m_previous)
        ::sigaction(signal, &previous, nullptr);
    instanceAlive = false;
}

int ProcessSignals::caught() const
{
    return firstSignal.load();
}

void ProcessSignals::wake()
{
    drainWakePipe();
    const int signal = caught();
    if (signal == 0 || m_announced)
        return;
    m_announced = true;
    emit received(signal);
}
