#include "Platform/Threads.h"

#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <thread>

namespace {

// Ample for the crash handlers, which only format a line and write a file.
constexpr std::size_t kStackSize = 64 * 1024;
// Below the stack: a handler that overran it would fault here instead of writing over
// whatever lies below.
const std::size_t kGuardSize = std::size_t(::sysconf(_SC_PAGESIZE));

// The calling thread's alternate signal stack while the thread lives.
class SignalStack {
public:
    SignalStack()
    {
        stack_t current {};
        if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
            return;
        void* memory = ::mmap(
            nullptr, kGuardSize + kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return;
        ::mprotect(memory, kGuardSize, PROT_NONE);
        stack_t stack {};
        stack.ss_sp = static_cast<char*>(memory) + kGuardSize;
        stack.ss_size = kStackSize;
        if (::sigaltstack(&stack, nullptr) != 0) {
            ::munmap(memory, kGuardSize + kStackSize);
            return;
        }
        m_memory = memory;
    }

    ~SignalStack()
    {
        // The main thread keeps its stack to the end: crashes while the process exits
        // still need it, and the system takes it back then.
        if (!m_memory || ::gettid() == ::getpid())
            return;
        stack_t current {};
        if (::sigaltstack(nullptr, &current) != 0 || current.ss_sp != static_cast<char*>(m_memory) + kGuardSize
            || (current.ss_flags & SS_ONSTACK))
            return; // not ours any more, or in use: rather keep the memory than pull it away
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        if (::sigaltstack(&off, nullptr) == 0)
            ::munmap(m_memory, kGuardSize + kStackSize);
    }

    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    void* m_memory = nullptr;
};

// Threads of this process other than the calling one, as the system lists them.
int otherThreads()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    const pid_t self = ::gettid();
    int others = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != self)
            ++others;
    ::closedir(tasks);
    return others;
}

void waitForOtherThreads()
{
    using namespace std::chrono_literals;
    // A thread tearing itself down needs a moment; one still running after this was never
    // stopped, and the exit goes on without it.
    constexpr auto kCeiling = 5s;
    const auto deadline = std::chrono::steady_clock::now() + kCeiling;
    while (otherThreads() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
}

} // namespace

void Threads::waitAtExitForOtherThreads()
{
    static const bool registered = std::atexit(&waitForOtherThreads) == 0;
    (void)registered;
}

void Threads::ensureSignalStack()
{
    thread_local SignalStack stack;
}
