// The export tool as a person scripting it meets it: the written path alone on standard
// output, clear refusals and failures, and signals that leave nothing behind.
#include "EventLoop.h"
#include "Media/MediaTestSupport.h"
#include "Tools/ToolProcess.h"

#include "Models/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The clips are only ever read, so the suite makes them once; each test writes its
// documents and exports into a folder of its own.
class ExportTool : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_clips = new QTemporaryDir;
        s_clip = MediaTestSupport::makeTestClip(s_clips->filePath("clip.mp4"), "320x240", 1, 25, true);
    }

    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
        s_clip.clear();
        s_longClip.clear();
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("out"));
        writeProject(s_clip, m_dir.filePath("match.tvp"));
    }

    // Twenty seconds, long enough to stop an export while it runs. Made when a test first
    // asks: ctest runs each test in a process of its own, and most need no such clip.
    static QString longClip()
    {
        if (s_longClip.isEmpty())
            s_longClip = MediaTestSupport::makeTestClip(s_clips->filePath("long.mp4"), "640x360", 20, 25, true);
        return s_longClip;
    }

    static void writeProject(const QString& video, const QString& document, TemplateID id = TemplateID::classic)
    {
        ProjectFile project;
        project.selectedTemplate = id;
        MatchConfig config;
        config.team1.player1 = QStringLiteral("Ana");
        config.team2.player1 = QStringLiteral("Bea");
        project.matchConfig = config;
        project.scoreboardPositionX = 0.15;
        project.scoreboardPositionY = 0.10;
        project.videoPath = video;
        project.save(QUrl::fromLocalFile(document));
    }

    static ToolRun run(const QStringList& args, const std::function<void()>& childSetUp = {})
    {
        return ToolRun::of(QStringLiteral(TALLYVANTAGE_TOOL_EXPORT), args, childSetUp);
    }

    QString out(const QString& name) const { return m_dir.filePath("out/" + name); }
    QStringList leftInOut() const
    {
        return QDir(m_dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static inline QTemporaryDir* s_clips = nullptr;
    static inline QString s_clip;
    static inline QString s_longClip;
    QTemporaryDir m_dir;
};

TEST_F(ExportTool, WritesTheFileAndNamesItAloneOnStandardOutput)
{
    const ToolRun first = run({ m_dir.filePath("match.tvp"), "-o", out("match.mp4") });
    ASSERT_EQ(first.status, 0) << first.err.constData();
    EXPECT_EQ(first.out, out("match.mp4").toLocal8Bit() + '\n');
    const ToolRun second = run({ m_dir.filePath("match.tvp"), "-o", out("match.mp4") });
    ASSERT_EQ(second.status, 0) << second.err.constData();
    EXPECT_EQ(second.out, out("match_2.mp4").toLocal8Bit() + '\n'); // the name actually written
    EXPECT_EQ(MediaTestSupport::streamsOfType(MediaTestSupport::ffprobe(out("match_2.mp4")), "video").size(), 1u);
}

// The engine's notes on a damaged source go to standard error: standard output still holds
// the path alone, for `out=$(tallyvantage-export ...)`.
TEST_F(ExportTool, NotesOnADamagedSourceStayOffStandardOutput)
{
    const QString damaged = MediaTestSupport::makeTestClip(m_dir.filePath("damaged.mp4"), "320x240", 1, 25, true);
    ASSERT_EQ(MediaTestSupport::damagePackets(damaged, "a:0", [](int i) { return i == 10; }), 1);
    writeProject(damaged, m_dir.filePath("damaged.tvp"));
    const ToolRun r = run({ m_dir.filePath("damaged.tvp"), "-o", out("damaged.mp4") });
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, out("damaged.mp4").toLocal8Bit() + '\n');
    EXPECT_TRUE(r.err.contains("[ExportManager] skipped a damaged audio packet\n")) << r.err.constData();
}

TEST_F(ExportTool, HelpRefusalsAndFailures)
{
    const ToolRun help = run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("usage: tallyvantage-export")) << help.out.constData();

    // A tennis match with a table tennis template, which would draw no scoreboard.
    writeProject(s_clip, m_dir.filePath("othersport.tvp"), TemplateID::ttClassic);
    // A video in a container the export does not read.
    writeProject(MediaTestSupport::makeCameraClip(m_dir.filePath("clip.flv"), 0.2), m_dir.filePath("flv.tvp"));
    // Camcorder recordings joined end to end.
    writeProject(MediaTestSupport::joinFiles(m_dir.filePath("joined.mts"),
                     { MediaTestSupport::makeRecording(m_dir.filePath("a.ts")),
                         MediaTestSupport::makeRecording(m_dir.filePath("b.ts")) }),
        m_dir.filePath("joined.tvp"));

    struct Case {
        const char* name;
        QStringList args;
        int status;
        std::vector<const char*> says;
    };
    const std::vector<Case> cases = {
        { "ProRes into .mp4", { m_dir.filePath("match.tvp"), "-o", out("x.mp4"), "--format", "prores" }, 2,
            { "x.mp4: ProRes 422 (MOV) writes .mov files" } },
        { "H.264 into .mov", { m_dir.filePath("match.tvp"), "-o", out("x.mov") }, 2,
            { "x.mov: H.264 (MP4) writes .mp4 files" } },
        { "unknown argument", { m_dir.filePath("match.tvp"), "-o", out("x.mp4"), "--fast" }, 2, { "--fast" } },
        { "missing folder", { m_dir.filePath("match.tvp"), "-o", out("none/x.mp4") }, 1,
            { "Export failed: Could not create AVAssetWriter.\n", "none/x.mp4: No such file or directory" } },
        { "name too long", { m_dir.filePath("match.tvp"), "-o", out(QString(300, 'n') + ".mp4") }, 1,
            { "Export failed: Could not create AVAssetWriter.\n", "File name too long" } },
        { "missing document", { m_dir.filePath("none.tvp"), "-o", out("x.mp4") }, 1, { "does not exist" } },
        { "another sport's template", { m_dir.filePath("othersport.tvp"), "-o", out("x.mp4") }, 1,
            { "Export failed: The template \u201CClassic\u201D is made for table tennis, not for tennis.\n" } },
        { "a container not read", { m_dir.filePath("flv.tvp"), "-o", out("x.mp4") }, 1,
            { "Export failed: Could not create AVAssetReader.\n", "clip.flv: The flv container is not supported.\n" } },
        { "recordings joined end to end", { m_dir.filePath("joined.tvp"), "-o", out("x.mp4") }, 1,
            { "Export failed: The video's timestamps start again partway through: it holds recordings joined end to "
              "end.\n",
                "joined.mts: The timestamps start again partway through (" } },
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        for (const char* text : c.says)
            EXPECT_TRUE(r.err.contains(text)) << c.name << ": " << r.err.constData();
    }
    EXPECT_TRUE(leftInOut().isEmpty()) << leftInOut().join(' ').toStdString();
}

// A board too large to draw (a name of ten thousand characters) is refused by the export
// tool as the render tool refuses it, before anything is written; one that can be drawn
// is drawn by both.
TEST_F(ExportTool, OneRuleForABoardTooLargeToDraw)
{
    const auto project = [&](const QString& name, int nameLength) {
        ProjectFile document = ProjectFile::load(QUrl::fromLocalFile(m_dir.filePath("match.tvp")));
        document.matchConfig->team1.player1 = QString(nameLength, QLatin1Char('W'));
        document.save(QUrl::fromLocalFile(m_dir.filePath(name)));
        return m_dir.filePath(name);
    };
    const QString tooLarge = project("toolarge.tvp", 10000);
    const QByteArray says = "the scoreboard cannot be drawn at scale 1 (canvas empty or too large)";
    const ToolRun exported = run({ tooLarge, "-o", out("x.mp4") });
    EXPECT_EQ(exported.status, 1) << exported.err.constData();
    EXPECT_TRUE(exported.out.isEmpty());
    EXPECT_TRUE(exported.err.contains("Export failed: " + says)) << exported.err.constData();
    const ToolRun rendered
        = ToolRun::of(QStringLiteral(TALLYVANTAGE_TOOL_RENDER), { tooLarge, "--time", "0", "-o", out("x.png") });
    EXPECT_EQ(rendered.status, 1) << rendered.err.constData();
    EXPECT_TRUE(rendered.err.contains(says)) << rendered.err.constData();
    EXPECT_TRUE(leftInOut().isEmpty()) << leftInOut().join(' ').toStdString();

    const QString large = project("large.tvp", 1000);
    const ToolRun wide = run({ large, "-o", out("wide.mp4") });
    EXPECT_EQ(wide.status, 0) << wide.err.constData();
    const ToolRun wideBoard
        = ToolRun::of(QStringLiteral(TALLYVANTAGE_TOOL_RENDER), { large, "--time", "0", "-o", out("wide.png") });
    EXPECT_EQ(wideBoard.status, 0) << wideBoard.err.constData();
    EXPECT_GT(QImage(out("wide.png")).width(), 9000);
}

// A name that is taken gets "_2", which must still fit the file system's limit: checked
// before any work, not after the whole export.
TEST_F(ExportTool, ATakenNameTooLongWithItsSuffixFailsBeforeAnyWork)
{
    const long nameMax = ::pathconf(QFile::encodeName(m_dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 8);
    const QString taken = QString(nameMax - 4, QLatin1Char('n')) + QStringLiteral(".mp4");
    QFile file(out(taken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ToolRun r = run({ m_dir.filePath("match.tvp"), "-o", out(taken) });
    EXPECT_EQ(r.status, 1) << r.err.constData();
    EXPECT_TRUE(r.err.contains("_2.mp4: File name too long")) << r.err.constData();
    EXPECT_FALSE(r.err.contains(" left ")) << r.err.constData(); // no progress: no frame was written
    EXPECT_EQ(leftInOut(), QStringList { taken });
}

// A disk that fills up while the video is written, and a file-size limit (as `prlimit
// --fsize` sets it, whose SIGXFSZ would kill the tool): the engine's text, then the file
// and the cause, and nothing left behind.
TEST_F(ExportTool, AFullDiskFailsAndLeavesNothing)
{
    const ToolRun r = run({ m_dir.filePath("match.tvp"), "-o", out("full.mp4") }, [] {
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.status, 1) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("Export failed: ")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("full.mp4: File too large")) << r.err.constData();
    EXPECT_TRUE(leftInOut().isEmpty()) << leftInOut().join(' ').toStdString();
}

// Ctrl+C, a kill, a closed terminal: the export stops, removes its partial file and exits
// with 128 + the signal's number.
TEST_F(ExportTool, StoppingSignalsLeaveNothingBehind)
{
    writeProject(longClip(), m_dir.filePath("long.tvp"));
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        QProcess process;
        process.start(QStringLiteral(TALLYVANTAGE_TOOL_EXPORT), { m_dir.filePath("long.tvp"), "-o", out("long.mp4") });
        // The export is running once it prints its progress.
        ASSERT_TRUE(waitFor([&] { return process.readAllStandardError().contains('%'); }));
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(kHangMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(process.exitCode(), 128 + signal) << signal;
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << signal;
        EXPECT_TRUE(leftInOut().isEmpty()) << signal << ": " << leftInOut().join(' ').toStdString();
    }
}

// The progress written into a pipe whose reader has gone (SIGPIPE) stops the export too.
TEST_F(ExportTool, AClosedProgressPipeStopsTheExport)
{
    writeProject(longClip(), m_dir.filePath("long.tvp"));
    QProcess shell;
    // The tool's progress goes to `head`, which reads one byte and leaves.
    shell.start(QStringLiteral("bash"),
        { "-c", "\"$0\" \"$1\" -o \"$2\" 2>&1 >/dev/null | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}",
            QStringLiteral(TALLYVANTAGE_TOOL_EXPORT), m_dir.filePath("long.tvp"), out("long.mp4") });
    ASSERT_TRUE(shell.waitForFinished(kHangMs));
    EXPECT_EQ(shell.exitCode(), 128 + SIGPIPE) << shell.readAllStandardError().constData();
    EXPECT_TRUE(leftInOut().isEmpty()) << leftInOut().join(' ').toStdString();
}

} // namespace
