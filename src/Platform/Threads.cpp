#include "Platform/Threads.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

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

} // namespace

void Threads::ensureSignalStack()
{
    thread_local SignalStack stack;
}
