#include "BusyLoad.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace {

// The children a signal handler must end: plain storage, read by the handler.
constexpr int kMostChildren = 256;
std::array<volatile pid_t, kMostChildren> g_children {};
volatile int g_childCount = 0;

void endChildrenAndStop(int signal)
{
    for (int i = 0; i < g_childCount; ++i)
        if (g_children[size_t(i)] > 0)
            kill(g_children[size_t(i)], SIGKILL);
    // The signal again, handled as it was before: the shell sees how the bench ended.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

pid_t startEncoder()
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: ends with the bench, whatever ends it; its output is not the bench's.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    // Only what is safe between fork and exec in a process with threads.
    const int null = open("/dev/null", O_RDWR);
    for (const int stream : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        dup2(null, stream);
    execlp("ffmpeg", "ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-c:v",
        "libx264", "-preset", "veryfast", "-threads", "1", "-f", "null", "-", static_cast<char*>(nullptr));
    _exit(127);
}

} // namespace

int BusyLoad::allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return CPU_COUNT(&set);
}

BusyLoad::BusyLoad(int count)
{
    if (count <= 0)
        return;
    struct sigaction action = {};
    action.sa_handler = endChildrenAndStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &action, nullptr);
    for (int i = 0; i < count && i < kMostChildren; ++i) {
        const pid_t pid = startEncoder();
        if (pid < 0)
            break;
        m_pids.push_back(pid);
        g_children[size_t(i)] = pid;
        g_childCount = i + 1;
    }
}

BusyLoad::~BusyLoad()
{
    if (m_pids.empty())
        return;
    g_childCount = 0;
    for (const pid_t pid : m_pids) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        ::signal(signal, SIG_DFL);
}

void BusyLoad::hold(bool held)
{
    for (const pid_t pid : m_pids)
        kill(pid, held ? SIGSTOP : SIGCONT);
}
