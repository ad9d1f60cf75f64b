#pragma once

#include "Utils/CrashReporting/ErrorReporting.h"
#include "Utils/CrashReporting/ReportedError.h"
#include "Utils/CrashReporting/SentryDSN.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Records fatal crashes into a pending record and, with the user's consent, reports them
// and errors handed over during the run to the crash-collection service.
//
// Use:
//   main thread, once, early:  CrashReporter::shared().setup();
//   anywhere, any thread:      CrashReporter::shared().captureError(error, {{"step", "export"}});
// Core code, which links no reporter, reports through ErrorReporting::report instead; a
// set-up reporter takes those reports too.
// captureError takes any std::exception (its dynamic type's name, e.g. "CSVParseError", and
// its what() text are sent) or a ReportedError built by hand. It never blocks and never
// throws: the report is built and sent on the reporter's own worker thread.
//
// Nothing is sent without a valid endpoint and the user's consent, the Bool setting
// "crashReportingEnabled" (false when unset), read again right before each send. Crash
// capture is armed whenever the endpoint is valid; only the upload waits for consent.
//
// The development build (compiled with TALLYVANTAGE_DEBUG_BUILD) prints handed errors as
// "[CrashReporter] error (not sent in DEBUG): <description>" instead of sending them;
// crash records are sent by both builds.
class CrashReporter {
public:
    using Context = ErrorReporting::Context;

    static CrashReporter& shared();

    // Arms crash capture with the build's endpoint (TALLYVANTAGE_SENTRY_DSN, empty: off)
    // and the record in defaultDataFolder(), takes over ErrorReporting's reports, then
    // sends the previous run's record on the worker. Call on the main thread, which it gives its signal stack; every
    // other thread gets its own when it starts through Threads (Platform/Threads.h).
    void setup() noexcept;
    // The same with a given endpoint and data folder (the crash probe and tests). Only the
    // first set-up of a process has any effect.
    void setup(const QString& dsnText, const QString& dataFolder) noexcept;

    void captureError(const std::exception& error, const Context& context = {}) noexcept;
    void captureError(const ReportedError& error, const Context& context = {}) noexcept;

    // Waits until the queued reports are done; false when `timeout` passed first.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

    // "Tallyvantage" in the user's data folder (QStandardPaths::GenericDataLocation,
    // ~/.local/share/Tallyvantage by default).
    static QString defaultDataFolder();

    // The pending record's path, "pending_crash.json" in the data folder; also makes sure
    // the folder exists (mode 0700). Empty before set-up.
    QString crashFileURL_sync() const;

    // Answers 2xx (accepted) and 4xx other than 408 and 429 (refused for good) end a
    // record's life; any other outcome keeps it for the next start.
    static bool isFinalAnswer(std::optional<long> status);

    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;
    ~CrashReporter();

private:
    CrashReporter();

    void prepareCrashFilePath();
    void installHandlers();
    void flushPendingCrash();
    void reportError(const ReportedError& error, const QStringList& frames, const Context& context);
    // Posts the event; prints what went wrong. The answer's status, none without one.
    std::optional<long> send(const QJsonObject& event, const SentryDSN& dsn);

    static bool consentGiven();
    std::optional<SentryDSN> dsn() const;
    // Queues work for the worker; `bounded` work is dropped when too much is waiting.
    void enqueue(std::function<void()> job, bool bounded);
    void workerLoop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_setUp = false;
    std::atomic<bool> m_stopping { false };
    std::thread m_worker;
    // Set once by setup(), never changed afterwards.
    std::optional<SentryDSN> m_dsn;
    QString m_dataFolder;
};
