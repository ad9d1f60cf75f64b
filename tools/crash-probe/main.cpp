// Crashes, reports and hands over errors on request, so that crash capture and reporting
// can be watched end to end without the application:
//
//   tallyvantage-crash-probe --data-dir DIR --dsn URL --crash KIND
//       KIND: segv|abort|illegal|bus|overflow|overflow-thread|overflow-pool|exception
//   tallyvantage-crash-probe --data-dir DIR --dsn URL --report [--consent]
//   tallyvantage-crash-probe --data-dir DIR --dsn URL --error TEXT [--consent]
//
// overflow-thread and overflow-pool overflow the stack of a thread of the probe's own and of
// a thread of the global pool. The record lives in DIR and the consent setting is held in
// memory, so the user's own data and settings are never touched. --report and --error
// wait until the send is over.
#include "../ToolMain.h"

#include "Platform/MemorySettings.h"
#include "Platform/Threads.h"
#include "Utils/CrashReporting/CrashReporter.h"
#include "Utils/SettingsKeys.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// An error of the kind the application hands over: its own type with a message.
class ProbeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr const char* kUsage
    = "usage: tallyvantage-crash-probe --data-dir DIR --dsn URL\n"
      "         (--crash segv|abort|illegal|bus|overflow|overflow-thread|overflow-pool|exception\n"
      "          | --report | --error TEXT) [--consent]\n"
      "Crashes, reports pending crash records or hands over an error, with the record in DIR.\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

[[noreturn]] void segmentationFault()
{
    // A page that may not be touched: a real fault, whatever the sanitizers think of null.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        std::abort();
    *static_cast<volatile int*>(page) = 1;
    std::abort();
}

[[noreturn]] void busError()
{
    // Reading a mapped page beyond the end of its (empty) file raises SIGBUS.
    const int fd = ::memfd_create("crash-probe", 0);
    void* page = fd < 0 ? MAP_FAILED : ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (page == MAP_FAILED)
        std::abort();
    const int value = *static_cast<volatile const int*>(page);
    std::printf("%d\n", value);
    std::abort();
}

// Recurses until the stack runs out; the handler then needs its alternate stack.
int exhaustStack(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth >= 0)
        return exhaustStack(depth + 1) + frame[0];
    return frame[0];
}

[[noreturn]] void uncaughtException()
{
    throw std::runtime_error("crash probe: uncaught exception");
}

int crash(const QString& kind)
{
    if (kind == QLatin1String("segv"))
        segmentationFault();
    if (kind == QLatin1String("abort"))
        std::abort();
    if (kind == QLatin1String("illegal"))
        __builtin_trap();
    if (kind == QLatin1String("bus"))
        busError();
    if (kind == QLatin1String("overflow")) {
        std::printf("%d\n", exhaustStack(0));
        std::abort();
    }
    if (kind == QLatin1String("overflow-thread")) {
        Threads::start([] { std::printf("%d\n", exhaustStack(0)); }).join();
        std::abort();
    }
    if (kind == QLatin1String("overflow-pool")) {
        Threads::run([] { std::printf("%d\n", exhaustStack(0)); }).waitForFinished();
        std::abort();
    }
    if (kind == QLatin1String("exception"))
        uncaughtException();
    return usage();
}

// Sets everything up; `crashKind` is left set when the caller is to crash on purpose,
// which must happen outside the tool's handler of unexpected exceptions.
int run(int argc, char* argv[], QString& crashKind)
{
    QString dataDir, dsn, errorText;
    bool report = false, consent = false, handError = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&]() -> QString {
            if (i + 1 >= argc)
                return {};
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--data-dir")
            dataDir = next();
        else if (arg == "--dsn")
            dsn = next();
        else if (arg == "--crash")
            crashKind = next();
        else if (arg == "--error") {
            errorText = next();
            handError = true;
        } else if (arg == "--report")
            report = true;
        else if (arg == "--consent")
            consent = true;
        else
            return usage();
    }
    if (dataDir.isEmpty() || int(!crashKind.isEmpty()) + int(report) + int(handError) != 1) {
        crashKind.clear();
        return usage();
    }

    auto settings = std::make_shared<MemorySettings>();
    settings->setValue(SettingsKeys::crashReportingEnabled, consent);
    Settings::install(settings);

    CrashReporter& reporter = CrashReporter::shared();
    reporter.setup(dsn, dataDir);
    if (!crashKind.isEmpty())
        return 0;
    if (handError)
        reporter.captureError(
            ProbeError(errorText.toStdString()), { { QStringLiteral("step"), QStringLiteral("crash_probe") } });
    // Longer than a send may take, so that a finished run means a finished send.
    return reporter.waitUntilIdle(std::chrono::seconds(90)) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QString crashKind;
    const int status = runTool("tallyvantage-crash-probe", [&] { return run(argc, argv, crashKind); });
    if (status == 0 && !crashKind.isEmpty())
        return crash(crashKind);
    return status;
}
