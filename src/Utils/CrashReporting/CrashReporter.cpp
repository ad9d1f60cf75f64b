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

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>

namespace {

constexpr auto kRecordName = "pending_crash.json";
constexpr auto kSendTimeout = std::chrono::seconds(60);
// A record is a few kilobytes; anything far bigger is not one of ours.
constexpr qint64 kRecordReadLimit = 1 << 20;
// Errors waiting to be sent; beyond this a burst of errors is dropped, not queued forever.
constexpr std::size_t kQueueLimit = 32;

// The pending record while one start sends it. It is taken only as a regular file of a
// record's size, opened without blocking and without following a link, so that a FIFO or
// a device in its place is never waited on or read. It is locked for the length of the
// send, so that another start meanwhile leaves it alone instead of sending it again; the
// lock goes with the descriptor, also when the process dies.
class HeldRecord {
public:
    explicit HeldRecord(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        struct stat info { };
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kRecordReadLimit
            || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            release();
            return;
        }
        m_device = info.st_dev;
        m_inode = info.st_ino;
        // Sent and removed by another start between our open and our lock.
        if (!stillAtPath()) {
            release();
            return;
        }
        QByteArray bytes(qsizetype(kRecordReadLimit) + 1, Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(m_fd, bytes.data() + done, std::size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                release();
                return;
            }
            if (n == 0)
                break;
            done += n;
        }
        // A file that grew past the limit meanwhile is not one of ours either.
        if (done <= kRecordReadLimit)
            m_bytes = bytes.left(done);
    }

    ~HeldRecord() { release(); }
    HeldRecord(const HeldRecord&) = delete;
    HeldRecord& operator=(const HeldRecord&) = delete;

    // The record's bytes; none when there is no record to send now.
    const std::optional<QByteArray>& bytes() const { return m_bytes; }

    // Removes the record, unless the path names another file by now (a newer crash's).
    void remove()
    {
        if (m_fd >= 0 && stillAtPath())
            ::unlink(m_path.constData());
    }

private:
    bool stillAtPath() const
    {
        struct stat now { };
        return ::lstat(m_path.constData(), &now) == 0 && now.st_dev == m_device && now.st_ino == m_inode;
    }

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QByteArray m_path;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::optional<QByteArray> m_bytes;
};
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
        // Without an endpoint a handed error would go nowhere anyway.
        ErrorReporting::install([](const std::exception& error, const Context& context) noexcept {
            CrashReporter::shared().captureError(error, context);
        });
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
    if (path.isEmpty())
        return;
    // Held until the send is over. A record that cannot be read or decoded stays where it
    // is; so does one that another start is sending.
    HeldRecord held(path);
    if (!held.bytes())
        return;
    const std::optional<PendingCrashReport> record = PendingCrashReport::decode(*held.bytes());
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
        held.remove();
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
