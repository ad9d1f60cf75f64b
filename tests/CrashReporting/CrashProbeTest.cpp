// End to end: the crash probe crashes in each way, leaves its record, and a later run
// reports it to a receiver on 127.0.0.1.
#include "LoopbackReceiver.h"

#include "Utils/CrashReporting/PendingCrashReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <functional>

namespace {

// The exact standard-output line the probe prints when the endpoint it is given is refused; a
// comparison with it is byte for byte, trailing newline included.
const QByteArray kDisabledLine = "[CrashReporter] SentryDSN missing or invalid — monitoring disabled\n";

struct ProbeRun {
    bool crashed = false;
    int code = -1; // exit code, or the signal that ended the probe
    // Standard output only; standard error stays in its own channel and is not captured here.
    QByteArray out;
};

// Starts the probe; the caller waits for it.
void startProbe(QProcess& process, const char* program, const QStringList& args)
{
    // Starts from the test's own environment, so the probe inherits it apart from the override
    // below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under the sanitizers the probe's own handlers must see its crashes: ASan leaves the
    // signals it would otherwise catch to the program, and the threads' signal stacks to
    // the program too.
    const QString asan = env.value("ASAN_OPTIONS");
    // Appends to any options already set, joining them with ':' as ASAN_OPTIONS expects, so the
    // run's own sanitizer settings are kept.
    env.insert("ASAN_OPTIONS",
        (asan.isEmpty() ? QString() : asan + ":")
            + "handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigill=0:allow_user_segv_handler=1"
              ":use_sigaltstack=0");
    process.setProcessEnvironment(env);
    // Runs in the child between fork and exec: a core limit of 0 keeps each deliberate crash from
    // writing a core dump.
    process.setChildProcessModifier([] {
        const rlimit none { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &none);
    });
    process.start(QString::fromUtf8(program), args);
}

// What the probe did, once it ended; a probe that never ends fails the test and is killed.
ProbeRun finished(QProcess& process)
{
    EXPECT_TRUE(process.waitForFinished(kHangMs)) << "still running after " << kHangMs << " ms";
    ProbeRun run;
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

// Starts a probe and blocks until it ends; a test that needs the probe to keep running uses
// startProbe() and finished() on its own.
ProbeRun runProbe(const char* program, const QStringList& args)
{
    QProcess process;
    startProbe(process, program, args);
    return finished(process);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so a test that expects an empty record still fails if
    // the record was deleted.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folders first, because tests write the record before any probe has made
    // the data folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Truncate makes a shorter record fully replace a longer one. As an ASSERT inside a void
    // helper, a failure only returns from the helper.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test gets a fresh temporary folder and its own receiver on a free port; the data folder
// under it is not created here.
class CrashProbe : public ::testing::Test {
protected:
    QString dataDir() const { return m_dir.path() + "/Tallyvantage"; }
    QString recordPath() const { return dataDir() + "/pending_crash.json"; }
    QString dsn() const { return QStringLiteral("http://testkey@127.0.0.1:%1/42").arg(m_receiver.port()); }

    // args is taken by value, so appending --data-dir never changes the caller's list.
    ProbeRun probe(QStringList args, const char* program = TALLYVANTAGE_TOOL_CRASH_PROBE) const
    {
        args << "--data-dir" << dataDir();
        return runProbe(program, args);
    }
    ProbeRun crash(const QString& kind) const { return probe({ "--crash", kind, "--dsn", dsn() }); }
    ProbeRun report(bool consent, const char* program = TALLYVANTAGE_TOOL_CRASH_PROBE) const
    {
        QStringList args { "--report", "--dsn", dsn() };
        // --consent is passed only when asked for, which lets tests check that nothing is sent
        // without it.
        if (consent)
            args << "--consent";
        return probe(args, program);
    }

    // The one envelope received, checked line by line; returns its event.
    QJsonObject receivedEvent(std::size_t index = 0) const
    {
        // Works on a copy of what has arrived so far; later requests do not change it.
        const auto requests = m_receiver.requests();
        if (requests.size() <= index) {
            ADD_FAILURE() << "no envelope " << index;
            return {};
        }
        const LoopbackReceiver::Request& r = requests[index];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/api/42/envelope/");
        EXPECT_EQ(r.headers.value("content-type"), "application/x-sentry-envelope");
        EXPECT_EQ(r.headers.value("x-sentry-auth"),
            "Sentry sentry_version=7, sentry_key=testkey, sentry_client=tallyvantage/1.0");

        EXPECT_TRUE(r.body.endsWith('\n'));
        // The body must end in '\n'; dropping it leaves exactly three lines: the envelope header,
        // the item header and the event.
        const QList<QByteArray> lines = r.body.chopped(1).split('\n');
        EXPECT_EQ(lines.size(), 3);
        if (lines.size() != 3)
            return {};
        const QRegularExpression header("^\\{\"dsn\":\"" + QRegularExpression::escape(dsn())
            + R"(",\"sent_at\":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\}$)");
        EXPECT_TRUE(header.match(QString::fromUtf8(lines[0])).hasMatch()) << lines[0].constData();
        // The item header's length must equal the event line's byte count; a 512-byte event needs
        // {"type":"event","length":512}.
        EXPECT_EQ(lines[1], "{\"type\":\"event\",\"length\":" + QByteArray::number(lines[2].size()) + "}");

        const QJsonObject event = QJsonDocument::fromJson(lines[2]).object();
        // keys() comes back sorted, so this pins the event to exactly these nine fields, with none
        // missing and none extra.
        EXPECT_EQ(event.keys(),
            (QStringList { "contexts", "environment", "event_id", "exception", "level", "platform", "release", "tags",
                "timestamp" }));
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(event["event_id"].toString()).hasMatch());
        EXPECT_TRUE(
            QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)").match(event["timestamp"].toString()).hasMatch());
        EXPECT_EQ(event["platform"].toString(), "native");
        EXPECT_EQ(event["environment"].toString(), "production");
        // The release joins the version and build as name@version+build.
        EXPECT_EQ(event["release"].toString(),
            QStringLiteral("Tallyvantage@%1+%2").arg(TALLYVANTAGE_VERSION, TALLYVANTAGE_BUILD));
        EXPECT_EQ(event["contexts"]["os"]["name"].toString(), "Linux");
        EXPECT_EQ(event["contexts"]["app"]["app_version"].toString(), TALLYVANTAGE_VERSION);
        EXPECT_EQ(event["contexts"]["app"]["app_build"].toString(), TALLYVANTAGE_BUILD);
        EXPECT_EQ(event["exception"]["values"].toArray().size(), 1);
        return event;
    }

    // The first and only exception value; receivedEvent checks that there is exactly one.
    static QJsonObject exceptionOf(const QJsonObject& event) { return event["exception"]["values"][0].toObject(); }
    static QStringList framesOf(const QJsonObject& event)
    {
        QStringList out;
        // Collects only each frame's "function" string, in the order the frames were sent.
        for (const QJsonValue& f : exceptionOf(event).value("stacktrace")["frames"].toArray())
            out.append(f["function"].toString());
        return out;
    }

    // QTemporaryDir removes the folder and any record left in it when the test ends.
    QTemporaryDir m_dir;
    LoopbackReceiver m_receiver;
};

TEST_F(CrashProbe, EachFatalSignalLeavesItsOneLineRecord)
{
    struct Case {
        const char* kind;
        int signal;
    };
    // Each kind is paired with the signal the probe must die of; both the stack overflow and the
    // plain fault end in SIGSEGV.
    const Case cases[] = { { "segv", SIGSEGV }, { "abort", SIGABRT }, { "illegal", SIGILL }, { "bus", SIGBUS },
        { "overflow", SIGSEGV } };
    // Each crash replaces the record of the one before; a shorter line leaves no tail.
    for (const Case& c : cases) {
        // The record's timestamp must fall between these two readings, which shows it was taken at
        // the crash itself.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const ProbeRun run = crash(c.kind);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        EXPECT_TRUE(run.crashed) << c.kind;
        EXPECT_EQ(run.code, c.signal) << c.kind;
        // A crash prints nothing to standard output.
        EXPECT_EQ(run.out, "") << c.kind;

        const QByteArray record = readFile(recordPath());
        const auto match
            = QRegularExpression(QStringLiteral("^\\{\"timestamp\":\"(\\d+)\",\"signal\":%1\\}\\n$").arg(c.signal))
                  .match(QString::fromUtf8(record));
        ASSERT_TRUE(match.hasMatch()) << c.kind << ": " << record.constData();
        EXPECT_GE(match.captured(1).toLongLong(), before) << c.kind;
        EXPECT_LE(match.captured(1).toLongLong(), after) << c.kind;

        // Masks every permission bit and expects read and write for the owner only, with nothing
        // for group or others.
        EXPECT_EQ(QFileInfo(recordPath()).permissions() & 0x7777,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << c.kind;
        // Hidden files are listed too, so any temporary or dot-file left next to the record fails
        // the check.
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList { "pending_crash.json" })
            << c.kind;
    }
    // The data folder the probe created is open to its owner alone: read, write and search.
    EXPECT_EQ(QFileInfo(dataDir()).permissions() & 0x7777,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // Crashing records only; nothing is sent until a later start reports.
    EXPECT_TRUE(m_receiver.requests().empty());
}

// The handler of a stack overflow needs a stack of its own, on whichever thread the
// overflow happens: the main thread, a thread of the program's own, a thread of the pool.
TEST_F(CrashProbe, StackOverflowOnAnyThreadLeavesItsRecord)
{
    for (const char* kind : { "overflow", "overflow-thread", "overflow-pool" }) {
        // Removing the record first keeps a record from an earlier kind from satisfying the check.
        QFile::remove(recordPath());
        const ProbeRun run = crash(kind);
        EXPECT_TRUE(run.crashed) << kind;
        EXPECT_EQ(run.code, SIGSEGV) << kind;
        const QByteArray record = readFile(recordPath());
        EXPECT_TRUE(
            QRegularExpression(R"(^\{"timestamp":"\d+","signal":11\}\n$)").match(QString::fromUtf8(record)).hasMatch())
            << kind << ": " << record.constData();
    }
}

TEST_F(CrashProbe, UncaughtExceptionKeepsTheRicherRecord)
{
    // A longer earlier record is replaced whole.
    writeFile(recordPath(), QByteArray(5000, ' ') + "{\"timestamp\":\"1\",\"signal\":11}");
    const ProbeRun run = crash("exception");
    // The exception ends in abort(); its signal handler must not replace the record.
    EXPECT_TRUE(run.crashed);
    // An uncaught exception still ends the process through SIGABRT.
    EXPECT_EQ(run.code, SIGABRT);

    const QByteArray bytes = readFile(recordPath());
    // The record must decode even though it replaced one preceded by 5000 bytes of padding.
    const auto record = PendingCrashReport::decode(bytes);
    ASSERT_TRUE(record) << bytes.constData();
    // Contains no "signal" field, which shows the abort's signal handler did not overwrite the
    // exception record.
    EXPECT_FALSE(bytes.contains("\"signal\""));
    EXPECT_EQ(record->exceptionName, "std::runtime_error");
    EXPECT_EQ(record->exceptionReason, "crash probe: uncaught exception");
    ASSERT_TRUE(record->callStack);
    // The stack captured at the throw must mention the probe's own frames.
    EXPECT_TRUE(record->callStack->join('\n').contains("crash-probe")) << record->callStack->join('\n').toStdString();
    const QDateTime time = QDateTime::fromString(record->timestamp, Qt::ISODate);
    EXPECT_TRUE(time.isValid()) << record->timestamp.toStdString();
    // The ISO timestamp must lie within two minutes of now.
    EXPECT_LE(std::abs(time.secsTo(QDateTime::currentDateTimeUtc())), 120);
}

TEST_F(CrashProbe, WithoutAValidEndpointNothingIsArmed)
{
    // An empty endpoint, a non-http scheme, one with no key, and one with no project path are each
    // refused.
    for (const char* endpoint : { "", "ftp://testkey@127.0.0.1/42", "https://127.0.0.1/42", "https://k@h" }) {
        const ProbeRun run = probe({ "--crash", "segv", "--dsn", endpoint });
        EXPECT_TRUE(run.crashed) << endpoint;
        EXPECT_EQ(run.code, SIGSEGV) << endpoint;
        EXPECT_EQ(run.out, kDisabledLine) << endpoint;
        // A refused endpoint arms nothing, so not even the data folder is created.
        EXPECT_FALSE(QFileInfo::exists(dataDir())) << endpoint;
    }
}

TEST_F(CrashProbe, NextStartReportsTheSignalCrash)
{
    crash("segv");
    // The report start with consent must exit normally and send exactly one envelope.
    const ProbeRun run = report(true);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.code, 0);
    // A 200 prints nothing, and the service's answer is never shown.
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(m_receiver.requests().size(), 1u);
    const QJsonObject event = receivedEvent();
    EXPECT_EQ(event["level"].toString(), "fatal");
    EXPECT_EQ(exceptionOf(event)["type"].toString(), "Signal-11");
    EXPECT_EQ(exceptionOf(event)["value"].toString(), "Low-level signal crash");
    // A signal record has no stack, so it is sent with an empty frames array.
    EXPECT_EQ(exceptionOf(event)["stacktrace"].toObject(), (QJsonObject { { "frames", QJsonArray {} } }));
    EXPECT_EQ(event["tags"].toObject(), QJsonObject {});
    // The record is deleted once the service has taken it.
    EXPECT_FALSE(QFileInfo::exists(recordPath()));

    // Sent once: the next start has nothing to report.
    report(true);
    EXPECT_EQ(m_receiver.requests().size(), 1u);
}

TEST_F(CrashProbe, NextStartReportsTheExceptionWithItsStack)
{
    crash("exception");
    const auto record = PendingCrashReport::decode(readFile(recordPath()));
    ASSERT_TRUE(record && record->callStack);
    report(true);
    const QJsonObject event = receivedEvent();
    EXPECT_EQ(event["level"].toString(), "fatal");
    EXPECT_EQ(exceptionOf(event)["type"].toString(), "std::runtime_error");
    EXPECT_EQ(exceptionOf(event)["value"].toString(), "crash probe: uncaught exception");
    // The record's stack, outermost first, each file named without the folders that hold
    // the program (and may hold the user's name).
    QStringList recorded = *record->callStack;
    // The record's stack is reversed before comparing because it is stored innermost first, while
    // the event's frames run outermost first.
    std::reverse(recorded.begin(), recorded.end());
    const QStringList sent = framesOf(event);
    ASSERT_EQ(sent.size(), recorded.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        // Each sent frame is the end of its recorded line, with the folders cut off, and contains
        // no '/' at all.
        EXPECT_TRUE(recorded[i].endsWith(sent[i])) << recorded[i].toStdString() << " sent as " << sent[i].toStdString();
        EXPECT_FALSE(sent[i].contains('/')) << sent[i].toStdString();
    }
    // Stripping happens only on sending; the record on disk keeps the absolute folder of the
    // probe.
    EXPECT_TRUE(recorded.join('\n').contains(QFileInfo(TALLYVANTAGE_TOOL_CRASH_PROBE).absolutePath()))
        << "the record on disk keeps them";
    EXPECT_TRUE(sent.join('\n').contains("tallyvantage-crash-probe(")) << sent.join('\n').toStdString();
}

TEST_F(CrashProbe, RecordFieldsBecomeTheEventsTypeAndValue)
{
    struct Case {
        const char* record;
        const char* type;
        const char* value;
    };
    // The signal number names the type when there is no exceptionName, and the default value
    // stands in when there is no reason. A record with neither name nor signal becomes
    // UnknownCrash, and a non-numeric timestamp still decodes.
    const Case cases[] = {
        { R"({"timestamp":"5","signal":7})", "Signal-7", "Low-level signal crash" },
        { R"({"timestamp":"x","exceptionName":"int"})", "int", "Low-level signal crash" },
        { R"({"timestamp":"x","exceptionName":"E","exceptionReason":"why","signal":6})", "E", "why" },
        { R"({"timestamp":"x"})", "UnknownCrash", "Low-level signal crash" },
    };
    // The count of envelopes so far: each report adds one, so case n is read at index n−1.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        writeFile(recordPath(), c.record);
        report(true);
        ASSERT_EQ(m_receiver.requests().size(), ++sent) << c.record;
        const QJsonObject event = receivedEvent(sent - 1);
        EXPECT_EQ(exceptionOf(event)["type"].toString(), c.type) << c.record;
        EXPECT_EQ(exceptionOf(event)["value"].toString(), c.value) << c.record;
        EXPECT_TRUE(framesOf(event).isEmpty()) << c.record;
    }
}

TEST_F(CrashProbe, RecordStaysUntilTheServiceTookItOrRefusedIt)
{
    struct Case {
        int status;
        bool kept;
        const char* out;
    };
    // 500 and 429 keep the record for a later start, while 202 and 400 delete it. Only 200 is
    // silent; every other status prints a line.
    const Case cases[] = {
        { 500, true, "[CrashReporter] Sentry returned HTTP 500\n" },
        { 429, true, "[CrashReporter] Sentry returned HTTP 429\n" },
        { 202, false, "[CrashReporter] Sentry returned HTTP 202\n" },
        { 400, false, "[CrashReporter] Sentry returned HTTP 400\n" },
        { 200, false, "" },
    };
    for (const Case& c : cases) {
        writeFile(recordPath(), R"({"timestamp":"5","signal":11})");
        m_receiver.setStatus(c.status);
        const ProbeRun run = report(true);
        EXPECT_EQ(run.out, c.out) << c.status;
        EXPECT_EQ(QFileInfo::exists(recordPath()), c.kept) << c.status;
    }
    // Every case sent exactly one envelope, kept or not.
    EXPECT_EQ(m_receiver.requests().size(), std::size(cases));
}

TEST_F(CrashProbe, UnreachableServiceKeepsTheRecord)
{
    writeFile(recordPath(), R"({"timestamp":"5","signal":11})");
    // Port 1 on the loopback: nothing listens there.
    const ProbeRun run = probe({ "--report", "--consent", "--dsn", "http://testkey@127.0.0.1:1/42" });
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.startsWith("[CrashReporter] send failed: ")) << run.out.constData();
    // The failure is reported on exactly one line.
    EXPECT_EQ(run.out.count('\n'), 1);
    EXPECT_TRUE(QFileInfo::exists(recordPath()));
}

TEST_F(CrashProbe, WithoutConsentNothingIsSent)
{
    crash("abort");
    const QByteArray record = readFile(recordPath());
    // A report without consent exits normally, prints nothing and leaves the record byte for byte
    // as the crash wrote it.
    ProbeRun run = report(false);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    // A handed-over error without consent is not sent either.
    run = probe({ "--error", "not for sending", "--dsn", dsn() });
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(m_receiver.requests().empty());
    EXPECT_EQ(readFile(recordPath()), record);

    // The first start with consent sends it.
    report(true);
    EXPECT_EQ(exceptionOf(receivedEvent())["type"].toString(), "Signal-6");
}

// A start that finds another start sending the record leaves it to that one: the crash is
// sent once, however many starts fall within the first one's upload.
TEST_F(CrashProbe, RecordIsSentOnceWhileAnotherStartIsSendingIt)
{
    writeFile(recordPath(), R"({"timestamp":"5","signal":11})");
    const QStringList args { "--report", "--consent", "--dsn", dsn(), "--data-dir", dataDir() };
    m_receiver.setStatus(0); // the first start's upload waits for its answer
    QProcess first;
    startProbe(first, TALLYVANTAGE_TOOL_CRASH_PROBE, args);
    // Waits until the first start's upload has reached the receiver, so the second start runs
    // while that upload is still unanswered.
    ASSERT_TRUE(m_receiver.waitForRequests(1));

    // The second start finishes on its own while the first is still held, and it sends nothing.
    const ProbeRun second = runProbe(TALLYVANTAGE_TOOL_CRASH_PROBE, args);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.out, "");

    // Lets the held upload get its 200, so the first start can finish and delete the record.
    m_receiver.setStatus(200);
    EXPECT_EQ(finished(first).code, 0);
    EXPECT_EQ(m_receiver.requests().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
}

// Only a regular file of a record's size is taken: a FIFO in the record's place would block
// the reporter (and the program at exit), a link to a device would be read without end.
// Neither is read nor sent, and each stays as it is.
TEST_F(CrashProbe, RecordThatIsNoRegularFileIsLeftAlone)
{
    struct Case {
        const char* name;
        // Puts the non-regular or oversized thing at the record path.
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        { "fifo", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); } },
        { "link to a device", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); } },
        { "link to a record",
            [this](const QString& path) {
                writeFile(m_dir.filePath("elsewhere.json"), R"({"timestamp":"5","signal":11})");
                ASSERT_TRUE(QFile::link(m_dir.filePath("elsewhere.json"), path));
            } },
        { "too large",
            [](const QString& path) { writeFile(path, QByteArray(2 << 20, ' ') + "{\"timestamp\":\"5\"}"); } },
    };
    for (const Case& c : cases) {
        // Recreates the folder, which the fifo and the links need, and removes what the previous
        // case left.
        QDir().mkpath(dataDir());
        QFile::remove(recordPath());
        c.make(recordPath());
        const ProbeRun run = runProbe(
            TALLYVANTAGE_TOOL_CRASH_PROBE, { "--report", "--consent", "--dsn", dsn(), "--data-dir", dataDir() });
        EXPECT_EQ(run.code, 0) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        // exists() follows links, so isSymLink() is also checked to count a link that is still in
        // place.
        EXPECT_TRUE(QFileInfo(recordPath()).exists() || QFileInfo(recordPath()).isSymLink()) << c.name;
    }
    EXPECT_TRUE(m_receiver.requests().empty());
}

TEST_F(CrashProbe, UndecodableRecordStaysAndNothingIsSent)
{
    for (const QByteArray& broken :
        { QByteArray("{\"timestamp\":\"17972"), QByteArray(""), QByteArray("{\"signal\":11}") }) {
        writeFile(recordPath(), broken);
        EXPECT_EQ(report(true).out, "") << broken.constData();
        // A record that cannot be decoded is neither deleted nor rewritten.
        EXPECT_EQ(readFile(recordPath()), broken);
    }
    EXPECT_TRUE(m_receiver.requests().empty());
}

TEST_F(CrashProbe, HandedErrorArrivesWithTypeMessageStackAndTags)
{
    // Non-ASCII text checks that the message arrives intact.
    const QString message = QStringLiteral("Écriture impossible: disque plein");
    const ProbeRun run = probe({ "--error", message, "--consent", "--dsn", dsn() });
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(m_receiver.requests().size(), 1u);
    const QJsonObject event = receivedEvent();
    EXPECT_EQ(event["level"].toString(), "error");
    EXPECT_EQ(exceptionOf(event)["type"].toString(), "ProbeError");
    EXPECT_EQ(exceptionOf(event)["value"].toString(), message);
    // The stack where the error was handed over, outermost first: main comes before the
    // reporter's own frame.
    const QString frames = framesOf(event).join('\n');
    // At least two frames are required: main and the reporter's own frame.
    EXPECT_GE(framesOf(event).size(), 2) << frames.toStdString();
    EXPECT_TRUE(frames.contains("crash-probe")) << frames.toStdString();
    EXPECT_FALSE(frames.contains('/')) << "files are named without their folders: " << frames.toStdString();
    // The tags are exactly the step the probe hands over with its error.
    EXPECT_EQ(event["tags"].toObject(), (QJsonObject { { "step", "crash_probe" } }));
}

TEST_F(CrashProbe, HandedErrorWithoutEndpointDoesNothing)
{
    const ProbeRun run = probe({ "--error", "boom", "--consent", "--dsn", "" });
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, kDisabledLine);
    EXPECT_TRUE(m_receiver.requests().empty());
}

TEST_F(CrashProbe, DevelopmentBuildPrintsErrorsButSendsCrashes)
{
    // The debug build prints a handed-over error instead of sending it.
    ProbeRun run = probe({ "--error", "disk full", "--consent", "--dsn", dsn() }, TALLYVANTAGE_TOOL_CRASH_PROBE_DEBUG);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "[CrashReporter] error (not sent in DEBUG): disk full\n");
    EXPECT_TRUE(m_receiver.requests().empty());

    // Without consent it stays silent, as the release build does.
    run = probe({ "--error", "disk full", "--dsn", dsn() }, TALLYVANTAGE_TOOL_CRASH_PROBE_DEBUG);
    EXPECT_EQ(run.out, "");

    // The crash is made with the release probe, but the debug build reports it, and a crash is
    // still sent.
    crash("segv");
    run = report(true, TALLYVANTAGE_TOOL_CRASH_PROBE_DEBUG);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(exceptionOf(receivedEvent())["type"].toString(), "Signal-11");
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
}

} // namespace
