// The render tool reads project documents of both layouts and draws or prints the score
// in force at a time.
#include "Tools/ToolProcess.h"

#include "Models/AppState.h"
#include "Models/ProjectFile.h"
#include "Models/ScoringEngine.h"
#include "Platform/MemorySettings.h"
#include "Templates/TemplateRegistry.h"
#include "Templates/TemplateRenderer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

// Runs the render tool, whose path comes from the TALLYVANTAGE_TOOL_RENDER macro, through
// ToolRun::of. A given childSetUp runs inside the child before the tool starts, so limits set
// there affect only the tool and not this test process.
ToolRun render(const QStringList& args, const std::function<void()>& childSetUp = {})
{
    return ToolRun::of(QStringLiteral(TALLYVANTAGE_TOOL_RENDER), args, childSetUp);
}

// Builds a one-set score: games1 to games2 in games, team 1 at `point` and team 2 at zero in the
// current game, and a last field of 1, which matches the servingTeam value in the older layout's
// JSON; the set's third field is left empty.
SportScoreState score(qint64 games1, qint64 games2, GamePoint point)
{
    return ScoreState { { SetScore { games1, games2, std::nullopt } }, GameScore { point, GamePoint::zero }, 1 };
}

// This is the exact text --print-score must give: the score's JSON encoding in compact form
// followed by a single newline. Because of that, the comparisons against run.out are byte for
// byte.
QByteArray scoreJson(const SportScoreState& s)
{
    return QJsonDocument(Json::encode(s).toObject()).toJson(QJsonDocument::Compact) + '\n';
}

// A one-set tennis match with one named player on each side, so it has a score and fits a tennis
// template; the failure cases pair it with a template of another sport.
MatchConfig matchConfig()
{
    MatchConfig c;
    c.sport = SportID::tennis;
    c.numberOfSets = 1;
    c.team1.player1 = QStringLiteral("Ada");
    c.team2.player1 = QStringLiteral("Bea");
    return c;
}

class RenderTool : public ::testing::Test {
protected:
    // Each test installs a new in-memory settings store, so it starts from its own settings and
    // not from those a former test touched.
    void SetUp() override { Settings::install(std::make_shared<MemorySettings>()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Every document and picture a test writes goes into this folder; path() turns a bare name
    // into a path inside it.
    QTemporaryDir m_dir;
};

TEST_F(RenderTool, SavedProjectGivesTheScoreInForce)
{
    AppState state;
    state.setSelectedTemplate(TemplateID::classic);
    state.setMatchConfig(matchConfig());
    // The markers are listed out of time order (start 10, then 2), so the expected scores show
    // that the tool picks a marker by its start time, not by its place in the list.
    state.setMarkers({ Marker { QUuid::createUuid(), 10, score(3, 2, GamePoint::thirty), std::nullopt },
        Marker { QUuid::createUuid(), 2, score(1, 0, GamePoint::fifteen), std::nullopt } });
    ProjectFile(state).save(QUrl::fromLocalFile(path("match.tvp")));

    // "0" comes before both markers, so the match's initial score applies. "2" falls exactly on
    // the earlier marker's start, so a start time counts as inside. "9.99" still falls on that
    // marker, just short of 10. "1e3" is read as 1000 seconds, well past the later marker.
    const std::vector<std::pair<const char*, SportScoreState>> times = {
        { "0", ScoringEngine::getInitialScore(matchConfig()) },
        { "2", score(1, 0, GamePoint::fifteen) },
        { "9.99", score(1, 0, GamePoint::fifteen) },
        { "1e3", score(3, 2, GamePoint::thirty) },
    };
    for (const auto& [time, expected] : times) {
        const ToolRun run = render({ path("match.tvp"), "--time", time, "--print-score" });
        EXPECT_EQ(run.status, 0) << time << run.err.constData();
        EXPECT_EQ(run.out, scoreJson(expected)) << time;
    }

    // At time 12 the marker starting at 10 applies; scale 2 doubles the picture's size.
    const ToolRun drawn = render({ path("match.tvp"), "--time", "12", "--scale", "2", "-o", path("board.png") });
    ASSERT_EQ(drawn.status, 0) << drawn.err.constData();
    const QImage image(path("board.png"));
    ASSERT_FALSE(image.isNull());
    const ScoreboardTemplate& classic = *TemplateRegistry::templateFor(TemplateID::classic);
    TemplatePayload payload;
    payload.score = score(3, 2, GamePoint::thirty);
    payload.config = matchConfig();
    // The canvas is sized at factor 1 and the renderer is then asked for scale 2. The tool's
    // picture must have exactly that size, so the tool applies the scale once, to the same canvas.
    payload.canvasSize = classic.canvasSize(1, payload.config);
    EXPECT_EQ(image.size(), TemplateRenderer::renderImage(classic, payload, 2).size());
    // A fully transparent corner and an opaque centre show that the written picture keeps its
    // alpha channel around the board.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparent margin";
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << "the board itself";
}

TEST_F(RenderTool, OlderLayoutIsRead)
{
    QFile older(path("old.tvp"));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // A hand-written document in the older layout: it has no "version" key, and it stores an
    // initialScore that must apply before the first marker starts at 30.
    older.write(R"({"selectedSport":"tennis","selectedTemplate":"dark","scoreboardPositionX":0.1,)"
                R"("scoreboardPositionY":0.1,"trimStart":0,)"
                R"("matchConfig":{"sport":"tennis","format":"singles","team1":{"player1":"A"},)"
                R"("team2":{"player1":"B"},"numberOfSets":1},)"
                R"("initialScore":{"sets":[{"team1":5,"team2":5}],"currentGame":{"team1":"deuce","team2":"deuce"},)"
                R"("servingTeam":2},)"
                R"("markers":[{"id":"00000000-0000-4000-8000-000000000001","startTime":30,)"
                R"("score":{"sets":[{"team1":6,"team2":5}],"currentGame":{"team1":"zero","team2":"zero"},)"
                R"("servingTeam":1}}]})");
    older.close();

    const ToolRun before = render({ path("old.tvp"), "--time", "29", "--print-score" });
    EXPECT_EQ(before.status, 0) << before.err.constData();
    EXPECT_EQ(before.out,
        scoreJson(
            ScoreState { { SetScore { 5, 5, std::nullopt } }, GameScore { GamePoint::deuce, GamePoint::deuce }, 2 }))
        << "the initial score before the first marker";
    // When both --print-score and -o are given, the tool prints the score and also writes the
    // picture; time 30 is exactly the marker's start, so the marker's score is printed.
    const ToolRun after = render({ path("old.tvp"), "--time", "30", "--print-score", "-o", path("old.png") });
    EXPECT_EQ(after.status, 0) << after.err.constData();
    EXPECT_EQ(after.out, scoreJson(score(6, 5, GamePoint::zero)));
    EXPECT_FALSE(QImage(path("old.png")).isNull());
}

TEST_F(RenderTool, FailuresSayWhy)
{
    QFile broken(path("broken.tvp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The document is well formed apart from a selectedTemplate that names no template, so the
    // error message must name that key.
    broken.write(R"({"version":1,"markers":[],"scoreboardPositionX":0,"scoreboardPositionY":0,"trimStart":0,)"
                 R"("selectedTemplate":"fancy"})");
    broken.close();
    AppState bare;
    // A default AppState has no match configuration, which is why printing a score from this
    // document fails with "no score".
    ProjectFile(bare).save(QUrl::fromLocalFile(path("bare.tvp")));
    AppState untemplated;
    untemplated.setMatchConfig(matchConfig());
    // This document has a match but no template, so it has a score to print, but drawing must
    // fail.
    ProjectFile(untemplated).save(QUrl::fromLocalFile(path("untemplated.tvp")));
    AppState otherSport; // a tennis match with a table tennis template: it would draw nothing
    otherSport.setMatchConfig(matchConfig());
    otherSport.setSelectedTemplate(TemplateID::ttClassic);
    ProjectFile(otherSport).save(QUrl::fromLocalFile(path("othersport.tvp")));

    struct Case {
        const char* name;
        QStringList args;
        int status;
        const char* says;
    };
    // Status 1 means the document can't serve the request; status 2 means the command line itself
    // is wrong. The last three cases use bare.tvp, which would fail with status 1 for having no
    // score. Getting 2 there shows the arguments are checked before the document's content.
    const std::vector<Case> cases = {
        { "unreadable document", { path("broken.tvp"), "--time", "0", "--print-score" }, 1, "selectedTemplate" },
        { "missing document", { path("none.tvp"), "--time", "0", "--print-score" }, 1, "does not exist" },
        { "no score at all", { path("bare.tvp"), "--time", "0", "--print-score" }, 1, "no score" },
        { "no template", { path("untemplated.tvp"), "--time", "0", "-o", path("x.png") }, 1, "no template" },
        { "another sport's template", { path("othersport.tvp"), "--time", "0", "-o", path("x.png") }, 1,
            "The template \u201CClassic\u201D is made for table tennis, not for tennis." },
        { "no time", { path("bare.tvp"), "--print-score" }, 2, "missing --time" },
        { "bad scale", { path("bare.tvp"), "--time", "0", "--scale", "0", "--print-score" }, 2, "--scale" },
        { "no output", { path("bare.tvp"), "--time", "0" }, 2, "-o OUT.png" },
    };
    for (const Case& c : cases) {
        const ToolRun run = render(c.args);
        EXPECT_EQ(run.status, c.status) << c.name;
        // Only a substring is checked, so only the quoted phrase is fixed and the rest of each
        // message may change.
        EXPECT_TRUE(run.err.contains(c.says)) << c.name << ": " << run.err.constData();
    }
    // Neither drawing failure that named x.png left a picture behind.
    EXPECT_FALSE(QFileInfo::exists(path("x.png")));
}

// The picture's format follows the name; a name Qt cannot write is refused before drawing.
TEST_F(RenderTool, WritesPngOrJpegByTheNamesExtension)
{
    AppState state;
    state.setSelectedTemplate(TemplateID::classic);
    state.setMatchConfig(matchConfig());
    ProjectFile(state).save(QUrl::fromLocalFile(path("match.tvp")));

    // --help succeeds and prints its usage text on standard output.
    const ToolRun help = render({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("usage: tallyvantage-render")) << help.out.constData();

    // "board.JPEG" is in capitals, so the extension is matched without regard to case.
    for (const char* name : { "board.jpg", "board.JPEG", "board.png" }) {
        const ToolRun run = render({ path("match.tvp"), "--time", "0", "-o", path(name) });
        ASSERT_EQ(run.status, 0) << name << ": " << run.err.constData();
        // With -o and no --print-score, nothing goes to standard output.
        EXPECT_TRUE(run.out.isEmpty()) << name;
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray head = file.read(4);
        const bool jpeg = QString::fromLatin1(name).endsWith("jpg") || QString::fromLatin1(name).endsWith("JPEG");
        // The first bytes are compared with the well-known file signatures: FF D8 starts a JPEG,
        // and 0x89 followed by "PNG" starts a PNG.
        EXPECT_EQ(head.startsWith("\xFF\xD8"), jpeg) << name;
        EXPECT_EQ(head.startsWith("\x89PNG"), !jpeg) << name;
    }
    // An extension Qt has no writer for is a command-line error (status 2). The message names the
    // file, and no file is created.
    const ToolRun unknown = render({ path("match.tvp"), "--time", "0", "-o", path("board.xyz") });
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains("board.xyz")) << unknown.err.constData();
    EXPECT_FALSE(QFileInfo::exists(path("board.xyz")));
    // --contact-sheet takes an output path and no document; an unwritable extension there is
    // refused with status 2 as well.
    const ToolRun sheet = render({ "--contact-sheet", path("sheet.tiff2") });
    EXPECT_EQ(sheet.status, 2) << sheet.err.constData();
}

// A write that fails (a full disk; a file size limit stands in for it) is a failure, and
// the former picture stays whole; a folder in the way is refused.
TEST_F(RenderTool, FailedWritesFailAndLeaveTheFormerFile)
{
    AppState state;
    state.setSelectedTemplate(TemplateID::classic);
    state.setMatchConfig(matchConfig());
    ProjectFile(state).save(QUrl::fromLocalFile(path("match.tvp")));
    // The former picture sits in its own subfolder, so the later listing can show that no partial
    // or extra file was left next to it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("pictures"));
    QFile former(path("pictures/board.png"));
    ASSERT_TRUE(former.open(QIODevice::WriteOnly));
    former.write("former");
    former.close();

    // Scale 3 is used so the encoded picture is larger than the 1024-byte limit, as the expected
    // "File too large" error shows.
    const ToolRun full
        = render({ path("match.tvp"), "--time", "0", "--scale", "3", "-o", path("pictures/board.png") }, [] {
              // In the child only, the soft and hard file size limits are set to 1024 bytes.
              // SIGXFSZ is ignored, so going past the limit makes the write fail with an error
              // instead of killing the tool, which would give status -1.
              const rlimit limit { 1024, 1024 };
              ::setrlimit(RLIMIT_FSIZE, &limit);
              ::signal(SIGXFSZ, SIG_IGN);
          });
    EXPECT_EQ(full.status, 1) << full.err.constData();
    // The error names the file, followed by the system's own description of why the write failed.
    EXPECT_TRUE(full.err.contains("board.png: File too large")) << full.err.constData();
    ASSERT_TRUE(former.open(QIODevice::ReadOnly));
    EXPECT_EQ(former.readAll(), QByteArray("former"));
    former.close();
    // Hidden entries are listed too, so a leftover temporary file of any name would show up here
    // beside board.png.
    EXPECT_EQ(QDir(path("pictures")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "board.png" });

    // A folder with a picture's name stands in the output's place; the tool fails with status 1
    // and does not write into it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.png"));
    const ToolRun folder = render({ path("match.tvp"), "--time", "0", "-o", path("folder.png") });
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(folder.err.contains("not a regular file")) << folder.err.constData();
}

} // namespace
