// Quitting while an export runs, from the keyboard with its sheet on top and from outside
// the program (a logout's SIGTERM, Ctrl+C, a closed terminal): the export stops, its
// partial file goes, and the program ends.
#include "Media/MediaTestSupport.h"
#include "ScopedHome.h"
#include "ShellFixture.h"

#include "Export/ExportJob.h"
#include "Models/ProjectFile.h"

#include <QAbstractButton>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <csignal>

#include <sys/resource.h>

namespace {

// A 20-second clip, long enough to be stopped while it exports, and a project of it that
// opens at the editor.
class QuitTest : public ShellTest {
protected:
    static void SetUpTestSuite()
    {
        s_clips = new QTemporaryDir;
        s_project = s_clips->filePath(QStringLiteral("match.tvp"));
        ProjectFile project;
        project.selectedTemplate = TemplateID::classic;
        project.matchConfig = match();
        project.scoreboardPositionX = 0.15;
        project.scoreboardPositionY = 0.10;
        project.videoPath
            = MediaTestSupport::makeTestClip(s_clips->filePath(QStringLiteral("long.mp4")), "640x360", 20, 25, true);
        project.save(QUrl::fromLocalFile(s_project));
    }

    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }

    // Everything in a folder, hidden files included.
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static inline QTemporaryDir* s_clips = nullptr;
    static inline QString s_project;
};

// The sheet blocks the menu bar; Ctrl+Q pressed in it still quits: the event loop ends, the
// sheet's export stops and its partial file goes.
TEST_F(QuitTest, CtrlQWithTheExportSheetShownEndsTheLoopAndTheExport)
{
    ScopedHome home;
    launch();
    dialogs->panelAnswers.push_back(s_project);
    menuAction(QStringLiteral("Open Project…"))->trigger();
    settle();
    ASSERT_EQ(state->step(), 4);
    menuAction(QStringLiteral("Export Video…"))->trigger();
    settle();
    QWidget* sheet = window->findChild<QWidget*>(QStringLiteral("ExportSheetView"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    QAbstractButton* start = nullptr;
    for (auto* button : sheet->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Start Export") && button->isVisible())
            start = button;
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_TRUE(waitFor([&] { return !filesIn(home.downloads()).isEmpty(); }));

    bool ceilingReached = false;
    QTimer ceiling;
    ceiling.setSingleShot(true);
    QObject::connect(&ceiling, &QTimer::timeout, [&] {
        ceilingReached = true;
        QCoreApplication::exit(1);
    });
    ceiling.start(kHangMs);
    QTimer::singleShot(0, sheet, [sheet] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == sheet ? focus : sheet, Qt::Key_Q, Qt::ControlModifier);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    // The last window's close posted a quit of its own, which would end the next test's
    // event loops at once.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    EXPECT_FALSE(ceilingReached) << "Ctrl+Q did not end the event loop";
    EXPECT_FALSE(window->isVisible());

    // The export stops by itself (nothing else stops it here) and takes its partial file.
    EXPECT_TRUE(waitFor([&] { return filesIn(home.downloads()).isEmpty(); }))
        << filesIn(home.downloads()).join(' ').toStdString();
    ExportJob::cancelAndWaitForAll();
}

// The development build, run as a person runs it, in a home of its own, with an export
// running on its sheet (the driver presses "Start Export" in its window).
class RunningProgram {
public:
    explicit RunningProgram(const QString& project, const std::function<void()>& childSetUp = {})
    {
        QDir(m_home.path()).mkpath(QStringLiteral(".config/Tallyvantage"));
        // The first launch's consent question stays out of the way.
        QFile settings(m_home.path() + QStringLiteral("/.config/Tallyvantage/Tallyvantage.conf"));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\ncrashConsentAsked=true\n");
        settings.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TALLYVANTAGE_AUDIO_OUTPUT"), QStringLiteral("null"));
        env.insert(QStringLiteral("TALLYVANTAGE_DRIVE_PROJECT"), project);
        m_process.setProcessEnvironment(env);
        if (childSetUp)
            m_process.setChildProcessModifier(childSetUp);
        m_process.start(QStringLiteral(TALLYVANTAGE_PROGRAM_DRIVER), QStringList {});
    }

    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kHangMs);
        }
    }

    // Waits for a line of the driver that starts with `start`; the line, or empty.
    QString waitForLine(const QString& start)
    {
        QString found;
        (void)waitFor([&] {
            m_output += m_process.readAllStandardOutput();
            for (const QString& line : QString::fromLocal8Bit(m_output).split(QLatin1Char('\n')))
                if (line.startsWith(start))
                    found = line;
            return !found.isEmpty() || m_process.state() == QProcess::NotRunning;
        });
        return found;
    }

    // Sends `signal` to the program, if it still runs (a pid of 0 would name this test's
    // own process group).
    bool send(int signal)
    {
        const qint64 pid = m_process.processId();
        return m_process.state() == QProcess::Running && pid > 0 && ::kill(pid_t(pid), signal) == 0;
    }

    QString downloads() const { return m_home.path() + QStringLiteral("/Downloads"); }
    QProcess& process() { return m_process; }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
};

// SIGTERM (a logout), SIGINT (Ctrl+C) and SIGHUP (a closed terminal) with the sheet's
// export running: the program quits as Quit does, removes the partial file and exits with
// 128 + the signal.
TEST_F(QuitTest, StoppingSignalsQuitTheProgramAndLeaveNothing)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        RunningProgram program(s_project);
        ASSERT_EQ(program.waitForLine(QStringLiteral("export running")), QStringLiteral("export running"))
            << program.errors().constData();
        ASSERT_TRUE(waitFor([&] { return !filesIn(program.downloads()).isEmpty(); }));
        ASSERT_TRUE(program.send(signal));
        ASSERT_TRUE(program.process().waitForFinished(kHangMs));
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.errors().constData();
        EXPECT_EQ(program.process().exitCode(), 128 + signal) << program.errors().constData();
        EXPECT_TRUE(filesIn(program.downloads()).isEmpty()) << filesIn(program.downloads()).join(' ').toStdString();
    }
}

// Under a file-size limit the export's write fails as on a full disk: the sheet says so,
// the partial file goes, and the program lives on (until it is stopped).
TEST_F(QuitTest, AFileSizeLimitFailsTheExportNotTheProgram)
{
    RunningProgram program(s_project, [] {
        const rlimit limit { 200000, 200000 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const QString failed = program.waitForLine(QStringLiteral("export failed: "));
    EXPECT_TRUE(failed.contains(QStringLiteral("File too large"))) << failed.toStdString() << "\n"
                                                                   << program.errors().constData();
    EXPECT_TRUE(filesIn(program.downloads()).isEmpty()) << filesIn(program.downloads()).join(' ').toStdString();
    ASSERT_TRUE(program.send(SIGTERM));
    ASSERT_TRUE(program.process().waitForFinished(kHangMs));
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 128 + SIGTERM);
}

} // namespace
