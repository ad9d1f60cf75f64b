#include "Utils/CrashReporting/CrashReporter.h"

#include "Platform/Diagnostics.h"
#include "Platform/Settings.h"
#include "Platform/Threads.h"
#include "Utils/CrashReporting/CrashReporterGlobals.h"
#include "Utils/CrashReporting/PendingCrashReport.h"
#include "Utils/CrashReporting/SentryEnvelope.h"
#include "Utils/CrashReporting/SentryTransport.h"
#include "Utils/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <csignal>
#include <exception>

namespace {

constexpr auto kRecordName = "pending_crash.json";
constexpr auto kSendTimeout = std::chrono::seconds(60);
// A record is a few kilobytes; anything far bigger is not one of ours.
constexpr qint64 kRecordReadLimit = 1 << 20;
// Errors waiting to be sent; beyond this a burst of errors is dropped, not queued forever.
constexpr std::size_t kQueueLimit = 32;
} // namespace

CrashReporter& CrashReporter::shared()
{
    static CrashReporter instance;
    return instance;
}

CrashReporter::CrashReporter()
{
    // The settings store must outlive the reporter: touching it first makes it destroyed
    // after the reporter (and its worker) at exit.
    Settings::shared();
}

CrashReporter::~CrashReporter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A transfer in flight is aborted by the stop flag; a joinable thread must never be
    // destroyed (that would end in std::terminate and a crash record).
    if (m_worker.joinable())
        m_worker.join();
}

QString CrashReporter::defaultDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Tallyvantage");
}

void CrashReporter::setup() noexcept
{
#ifdef TALLYVANTAGE_SENTRY_DSN
    const QString dsnText = QStringLiteral(TALLYVANTAGE_SENTRY_DSN);
#else
    const QString dsnText;
#endif
    setup(dsnText, defaultDataFolder());
}

void CrashReporter::setup(const QString& dsnText, const QString& dataFolder) noexcept
{
    try {
        {
            std::lock_guard lock(m_mutex);
            if (m_setUp)
                return;
            m_setUp = true;
        }
        const std::optional<SentryDSN> parsed = SentryDSN::parse(dsnText);
        if (!parsed) {
            Diagnostics::print(QStringLiteral("[CrashReporter] SentryDSN missing or invalid — monitoring disabled"));
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_dsn = parsed;
            m_dataFolder = dataFolder;
        }
        prepareCrashFilePath();
        installHandlers();
        enqueue([this] { flushPendingCrash(); }, false);
    } catch (...) {
        // Crash reporting must never take the application down with it.
    }
}

QString CrashReporter::crashFileURL_sync() const
{
    QString folder;
    {
        std::lock_guard lock(m_mutex);
        folder = m_dataFolder;
    }
    if (folder.isEmpty())
        return {};
    // The record may hold paths and messages: the folder is the user's alone.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder + QLatin1Char('/') + QLatin1String(kRecordName);
}

void CrashReporter::prepareCrashFilePath()
{
    const QString path = crashFileURL_sync();
    if (path.isEmpty() || !CrashReporterGlobals::setCrashFilePath(path))
        Diagnostics::print(
            QStringLiteral("[CrashReporter] no usable location for crash records — crashes will not be recorded"));
}

void CrashReporter::installHandlers()
{
    std::set_terminate(&CrashReporterGlobals::onTerminate);

    // A stack overflow leaves no stack to run the handler on; each thread has a signal
    // stack of its own, this (the main) thread's given here, every other thread's by
    // Threads when it starts.
    Threads::ensureSignalStack();

    struct sigaction action { };
    action.sa_handler = &CrashReporterGlobals::onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (const int signal : { SIGABRT, SIGSEGV, SIGILL, SIGBUS })
        ::sigaction(signal, &action, nullptr);

    // The first backtrace() loads the unwinder and allocates; do that now, not while
    // an exception is ending the process.
    CrashReporterGlobals::callStackSymbols();
}

bool CrashReporter::consentGiven()
{
    return Settings::shared()->boolValue(SettingsKeys::crashReportingEnabled, false);
}

std::optional<SentryDSN> CrashReporter::dsn() const
{
    std::lock_guard lock(m_mutex);
    return m_dsn;
}

void CrashReporter::captureError(const std::exception& error, const Context& context) noexcept
{
    try {
        captureError(ReportedError::from(error), context);
    } catch (...) {
    }
}

void CrashReporter::captureError(const ReportedError& error, const Context& context) noexcept
{
    try {
        if (!consentGiven() || !dsn())
            return;
        // The caller's own stack: where the error was handed over.
        const QStringList frames = CrashReporterGlobals::callStackSymbols();
        enqueue([this, error, frames, context] { reportError(error, frames, context); }, true);
    } catch (...) {
    }
}

void CrashReporter::reportError(const ReportedError& error, const QStringList& frames, const Context& context)
{
    // Consent may have been withdrawn while the report waited.
    const std::optional<SentryDSN> endpoint = dsn();
    if (!consentGiven() || !endpoint)
        return;
#ifdef TALLYVANTAGE_DEBUG_BUILD
    Q_UNUSED(frames);
    Q_UNUSED(context);
    Diagnostics::print(QStringLiteral("[CrashReporter] error (not sent in DEBUG): ") + error.message);
#else
    send(
        SentryEnvelope::buildEvent(QStringLiteral("error"), error.typeName, error.message, frames, context), *endpoint);
#endif
}

void CrashReporter::flushPendingCrash()
{
    if (!consentGiven())
        return;
    const std::optional<SentryDSN> endpoint = dsn();
    if (!endpoint)
        return;
    const QString path = crashFileURL_sync();
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return;
    // An unreadable or undecodable record stays where it is.
    if (file.size() > kRecordReadLimit || !file.open(QIODevice::ReadOnly))
        return;
    const std::optional<PendingCrashReport> record = PendingCrashReport::decode(file.readAll());
    file.close();
    if (!record)
        return;

    QString type = QStringLiteral("UnknownCrash");
    if (record->exceptionName)
        type = *record->exceptionName;
    else if (record->signal)
        type = QStringLiteral("Signal-%1").arg(*record->signal);
    const QString value = record->exceptionReason.value_or(QStringLiteral("Low-level signal crash"));
    const QStringList frames = record->callStack.value_or(QStringList());
    const QJsonObject event = SentryEnvelope::buildEvent(QStringLiteral("fatal"), type, value, frames, {});

    if (!consentGiven())
        return;
    // The record goes only once the service has it or refused it for good; otherwise
    // the next start tries again.
    if (isFinalAnswer(send(event, *endpoint)))
        QFile::remove(path);
}

bool CrashReporter::isFinalAnswer(std::optional<long> status)
{
    if (!status)
        return false;
    const long code = *status;
    return (code >= 200 && code < 300) || (code >= 400 && code < 500 && code != 408 && code != 429);
}

std::optional<long> CrashReporter::send(const QJsonObject& event, const SentryDSN& dsn)
{
    const QByteArray body = SentryEnvelope::body(event, dsn);
    const SentryTransport::Result result
        = SentryTransport::post(dsn.envelopeURL, SentryEnvelope::headers(dsn), body, kSendTimeout, &m_stopping);
    if (!result.status) {
        Diagnostics::print(QStringLiteral("[CrashReporter] send failed: ") + result.error);
        return std::nullopt;
    }
    if (*result.status != 200)
        Diagnostics::print(QStringLiteral("[CrashReporter] Sentry returned HTTP %1").arg(*result.status));
    return result.status;
}

void CrashReporter::enqueue(std::function<void()> job, bool bounded)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        if (bounded && m_jobs.size() >= kQueueLimit) {
            Diagnostics::print(QStringLiteral("[CrashReporter] too many reports waiting — error dropped"));
            return;
        }
        m_jobs.push_back(std::move(job));
        if (!m_worker.joinable())
            m_worker = Threads::start([this] { workerLoop(); });
    }
    m_wake.notify_one();
}

void CrashReporter::workerLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A report that fails is dropped; the worker keeps serving.
        }
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
    m_jobs.clear();
    m_busy = false;
    m_idle.notify_all();
}

bool CrashReporter::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_jobs.empty() && !m_busy; });
}
