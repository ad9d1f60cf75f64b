/*
 * Holds the state and code the crash handlers run on a dying thread. setCrashFilePath fills the
 * two path buffers once at set-up, and writeRecord writes through the temporary path and renames
 * it over the record. onTerminate records the current exception's name, reason and stack and sets
 * exceptionRecorded. The abort that follows reaches onFatalSignal, which writes its one-line
 * signal record only when it is the first crashing thread and no exception record was written.
 */
#include "Utils/CrashReporting/CrashReporterGlobals.h"

#include "Utils/CrashReporting/PendingCrashReport.h"
#include "Utils/CrashReporting/ReportedError.h"

#include <QDateTime>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

char CrashReporterGlobals::pathBuffer[pathCapacity] = {};
char CrashReporterGlobals::tmpPathBuffer[pathCapacity] = {};
std::atomic<bool> CrashReporterGlobals::exceptionRecorded { false };
std::atomic_flag CrashReporterGlobals::crashing = ATOMIC_FLAG_INIT;

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads this flag");

bool CrashReporterGlobals::setCrashFilePath(const QString& path)
{
    static constexpr char suffix[] = ".tmp";
    const QByteArray bytes = path.toUtf8();
    // Both buffers are cleared first, so a refused path leaves the handlers disarmed instead of
    // holding an earlier path.
    pathBuffer[0] = '\0';
    tmpPathBuffer[0] = '\0';
    // sizeof(suffix) is 5, ".tmp" plus its zero: a 1019-byte path needs 1024 bytes and fits, while
    // a 1020-byte one is refused; an embedded zero would cut the C string short.
    if (bytes.isEmpty() || bytes.contains('\0') || std::size_t(bytes.size()) + sizeof(suffix) > pathCapacity)
        return false;
    std::memcpy(pathBuffer, bytes.constData(), std::size_t(bytes.size()));
    pathBuffer[bytes.size()] = '\0';
    std::memcpy(tmpPathBuffer, bytes.constData(), std::size_t(bytes.size()));
    // Copying sizeof(suffix) bytes also copies the zero that ends the temporary path.
    std::memcpy(tmpPathBuffer + bytes.size(), suffix, sizeof(suffix));
    return true;
}

std::size_t CrashReporterGlobals::formatSignalRecord(char* out, std::size_t capacity, std::time_t seconds, int signal)
{
    std::size_t n = 0;
    bool fits = true;
    const auto put = [&](const char* text) {
        for (; *text; ++text) {
            // One byte is always kept for the zero written at the end; once a piece does not fit,
            // every later put fails too and 0 is returned.
            if (n + 1 >= capacity) {
                fits = false;
                return;
            }
            out[n++] = *text;
        }
    };
    const auto putNumber = [&](long long value) {
        char digits[24];
        std::size_t count = 0;
        // Work with the negative magnitude so that the smallest value does not overflow.
        const bool negative = value < 0;
        long long v = negative ? value : -value;
        do {
            // With value 42, v is -42; -42 % 10 is -2 under truncating division, so '0' - (-2)
            // gives '2', then '4'. The do-while makes 0 give "0".
            digits[count++] = char('0' - v % 10);
            v /= 10;
        } while (v != 0);
        if (negative)
            put("-");
        char text[24];
        // Digits were collected lowest first, so they are reversed here.
        for (std::size_t i = 0; i < count; ++i)
            text[i] = digits[count - 1 - i];
        text[count] = '\0';
        put(text);
    };
    put("{\"timestamp\":\"");
    putNumber(static_cast<long long>(seconds));
    put("\",\"signal\":");
    putNumber(signal);
    put("}\n");
    if (!fits)
        return 0;
    out[n] = '\0';
    return n;
}

bool CrashReporterGlobals::writeRecord(const char* bytes, std::size_t length)
{
    // An empty path means setCrashFilePath never succeeded, so nothing is written.
    if (pathBuffer[0] == '\0')
        return false;
    // O_TRUNC discards any temporary file left by an earlier interrupted write.
    const int fd = ::open(tmpPathBuffer, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool complete = true;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure so the loop cannot spin forever.
        if (n <= 0) {
            complete = false;
            break;
        }
        done += std::size_t(n);
    }
    ::close(fd);
    if (!complete) {
        ::unlink(tmpPathBuffer);
        return false;
    }
    // rename replaces the record in one step: the path holds either the old record or the complete
    // new one.
    return ::rename(tmpPathBuffer, pathBuffer) == 0;
}

void CrashReporterGlobals::onFatalSignal(int signal)
{
    // errno belongs to the interrupted code; keep it intact in case the default action
    // is not fatal after all.
    const int savedErrno = errno;
    // test_and_set runs first, so a later crashing thread skips writing even when an exception
    // record exists.
    if (!crashing.test_and_set() && !exceptionRecorded.load()) {
        char line[96];
        // 96 bytes hold the fixed text plus two numbers of at most 20 characters each.
        const std::size_t length = formatSignalRecord(line, sizeof line, std::time(nullptr), signal);
        if (length > 0)
            writeRecord(line, length);
    }
    errno = savedErrno;
    // End the process as it would have ended without us: default action, same signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

QStringList CrashReporterGlobals::callStackSymbols()
{
    void* frames[128];
    // At most 128 frames; a deeper stack keeps only its innermost 128.
    const int count = ::backtrace(frames, 128);
    QStringList lines;
    // backtrace_symbols returns one malloc'd block, freed below; when it returns null the list
    // stays empty.
    if (char** symbols = ::backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            lines.append(QString::fromUtf8(symbols[i]));
        std::free(symbols);
    }
    return lines;
}

namespace {

// Whether the exception's record was written.
bool recordCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return false; // terminate without an exception: the abort leaves a signal record
    PendingCrashReport report;
    report.timestamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    try {
        // Rethrowing is how the exception's type is learned; std::exception subclasses give
        // what(), anything else falls to catch (...).
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        report.exceptionName = ReportedError::qualifiedTypeName(typeid(e));
        // An empty or null what() leaves exceptionReason absent.
        if (e.what() && *e.what())
            report.exceptionReason = QString::fromUtf8(e.what());
    } catch (...) {
        // For a non-std exception, such as a thrown int, the type comes from the C++ ABI directly.
        const std::type_info* type = abi::__cxa_current_exception_type();
        report.exceptionName = type ? ReportedError::qualifiedTypeName(*type) : QStringLiteral("unknown");
    }
    report.callStack = CrashReporterGlobals::callStackSymbols();
    const QByteArray bytes = report.encode();
    return CrashReporterGlobals::writeRecord(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

void CrashReporterGlobals::onTerminate()
{
    static std::atomic_flag entered = ATOMIC_FLAG_INIT;
    // A second terminate (from inside this one, or another thread) goes straight to abort.
    if (!entered.test_and_set()) {
        try {
            // exceptionRecorded is set only on a successful write, so a failed one still lets the
            // signal handler write its record.
            if (recordCurrentException())
                exceptionRecorded.store(true);
        } catch (...) {
        }
    }
    // The abort raises SIGABRT, which goes to onFatalSignal once CrashReporter has installed it.
    std::abort();
}
