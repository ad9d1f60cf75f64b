#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <ctime>

// What the crash handlers use on a crashing thread, prepared in advance so that the signal
// handler needs no memory, locks or Qt: the record's path and its temporary sibling as C
// strings in fixed buffers, and the flags that order the two handlers.
//
// The record is written to "<path>.tmp" (mode 0600) and then renamed over the record, so
// a crash while writing never leaves a partial record behind.
class CrashReporterGlobals {
public:
    static constexpr std::size_t pathCapacity = 1024;

    // Copies the record's path (UTF-8) into the buffers. A path that does not fit (with
    // ".tmp" and the terminating zero) is refused: arming a truncated path would write the
    // record somewhere else. Then the buffers stay empty and false is returned.
    // Call once during set-up, before the handlers are installed.
    static bool setCrashFilePath(const QString& path);

    // Calls `body` with the record's path as a C string (empty before set-up).
    template <typename F> static auto withCrashFilePathBuffer(F&& body)
    {
        return body(static_cast<const char*>(pathBuffer));
    }

    // The one line a fatal signal leaves: {"timestamp":"<seconds>","signal":<n>} and a
    // line feed, formed in `out` without allocating. Returns its length, or 0 when `out`
    // is too small. Async-signal-safe.
    static std::size_t formatSignalRecord(char* out, std::size_t capacity, std::time_t seconds, int signal);

    // Writes `bytes` to the temporary file and renames it over the record. Returns whether
    // the record now holds them. Async-signal-safe; false before set-up.
    static bool writeRecord(const char* bytes, std::size_t length);

    // The current thread's call-stack symbol lines, innermost call first.
    static QStringList callStackSymbols();

    // The handlers themselves; CrashReporter::installHandlers installs them.
    static void onFatalSignal(int signal);
    [[noreturn]] static void onTerminate();

private:
    static char pathBuffer[pathCapacity];
    static char tmpPathBuffer[pathCapacity];
    // Set once the terminate handler has written its record, so that the abort that
    // follows keeps the richer exception record instead of replacing it.
    static std::atomic<bool> exceptionRecorded;
    // The first crashing thread writes; any later one just ends the process.
    static std::atomic_flag crashing;
};
