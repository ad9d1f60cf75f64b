/*
 * Tests ProjectFile, a snapshot of AppState that encodes to JSON, saves to and loads from a local
 * file URL, decodes bytes, and applies itself back to an AppState. apply resolves relative paths
 * against the document's folder, opens at the first incomplete step, clears the undo history and
 * saves the session. Loading, decoding and saving throw ProjectFileError with a message naming the
 * file and the key at fault. A failure leaves the state and any earlier file untouched. A document
 * without "version" is read through the older layout of untagged scores and has no scale.
 */
#include "Models/ProjectFile.h"
#include "Models/AppState.h"
#include "StateFixtures.h"

#include "FileSystemConditions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <limits>

using namespace StateFixtures;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT inside a void helper returns only from the helper, and the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A document of the given body; the required keys come first and `extra` may override them.
QByteArray document(const QString& extra, bool withVersion = true)
{
    QString body = QStringLiteral(R"("markers":[],"scoreboardPositionX":0.4,"scoreboardPositionY":0.6,"trimStart":0)");
    // Leaving the version out makes the document one of the older layout.
    if (withVersion)
        body += QStringLiteral(R"(,"version":1)");
    return (QStringLiteral("{") + body + extra + QStringLiteral("}")).toUtf8();
}

// A score in the older, untagged form; inside {"type":"tennis","score":...} it becomes a current
// one.
const QString kBareScore = QStringLiteral(
    R"({"sets":[{"team1":4,"team2":3}],"currentGame":{"team1":"forty","team2":"advantage"},"servingTeam":2})");

struct ProjectFileTest : ::testing::Test {
    // Member initialisers run before each test body, so each test gets its own settings store and
    // temporary folder, and the folder is deleted along with the fixture.
    std::shared_ptr<CountingSettings> settings = installSettings();
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
};

TEST_F(ProjectFileTest, WritesSortedKeysPrettyPrinted)
{
    AppState s;
    s.setSelectedSport(SportID::tennis);
    s.setSelectedTemplate(TemplateID::classic);
    MatchConfig c = config(SportID::tennis, 1);
    s.setMatchConfig(c);
    s.setMarkers({ Marker { QUuid("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"), 12.5,
        tennisScore(1, 0, GamePoint::fifteen), QStringLiteral("Ace") } });
    s.setScoreboardPosition(QPointF(0.25, 0.5));
    s.setScoreboardUserScale(1.5);
    s.setTrimStart(2);
    s.setVideoURL(QUrl::fromLocalFile("/videos/final.mp4"));
    ProjectFile(s).save(url("match.tvp"));

    // The expected bytes show the format: four-space indentation, keys in alphabetical order at
    // every level, a final newline and the id in uppercase without braces. Nothing is written for
    // values left unset here, such as trimEnd, initialScore, cuts and language.
    const QByteArray expected = R"({
    "markers": [
        {
            "id": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D",
            "label": "Ace",
            "score": {
                "score": {
                    "currentGame": {
                        "team1": "fifteen",
                        "team2": "zero"
                    },
                    "servingTeam": 1,
                    "sets": [
                        {
                            "team1": 1,
                            "team2": 0
                        }
                    ]
                },
                "type": "tennis"
            },
            "startTime": 12.5
        }
    ],
    "matchConfig": {
        "format": "singles",
        "numberOfSets": 1,
        "sport": "tennis",
        "team1": {
            "player1": "Ada"
        },
        "team2": {
            "player1": "Bea"
        }
    },
    "scoreboardPositionX": 0.25,
    "scoreboardPositionY": 0.5,
    "scoreboardUserScale": 1.5,
    "selectedSport": "tennis",
    "selectedTemplate": "classic",
    "trimStart": 2,
    "version": 1,
    "videoPath": "/videos/final.mp4",
    "watermarkCorner": "bottomRight"
}
)";
    EXPECT_EQ(readAll(path("match.tvp")).toStdString(), expected.toStdString());
}

TEST_F(ProjectFileTest, RoundTripThroughAFile)
{
    AppState s;
    MatchConfig c = config(SportID::tableTennis, 5);
    c.logoURL = QUrl::fromLocalFile("/logos/club.png");
    s.setSelectedSport(SportID::tableTennis);
    s.setSelectedTemplate(TemplateID::ttNeon);
    s.setMatchConfig(c);
    s.setMarkers({ marker(40, 2, QStringLiteral("late")), marker(4, 1) });
    s.setInitialScore(PointScoreState { { SetScore { 11, 9, std::nullopt } }, { 2, 5 }, 2 });
    s.setScoreboardPosition(QPointF(0.8, 0.9));
    s.setScoreboardUserScale(0.75);
    s.setTrimStart(1);
    s.setTrimEnd(33.5);
    s.setWatermarkURL(QUrl::fromLocalFile("/marks/ü mark.png"));
    s.setWatermarkCorner(WatermarkCorner::topRight);
    s.setVideoURL(QUrl::fromLocalFile("/videos/a b.mov"));
    // The saved and the loaded ProjectFile compare equal, so every field survives the file,
    // including the umlaut and the spaces in the paths.
    const ProjectFile saved(s);
    saved.save(url("p.tvp"));
    const ProjectFile loaded = ProjectFile::load(url("p.tvp"));
    EXPECT_EQ(loaded, saved);

    AppState r;
    // apply takes the project's URL so it can record it as the current project and resolve
    // relative paths against its folder.
    loaded.apply(r, url("p.tvp"));
    EXPECT_EQ(r.selectedSport(), SportID::tableTennis);
    EXPECT_EQ(r.selectedTemplate(), TemplateID::ttNeon);
    EXPECT_EQ(r.matchConfig(), c);
    EXPECT_EQ(r.markers(), s.markers()) << "stored order, not sorted again";
    EXPECT_EQ(r.initialScore(), s.initialScore());
    EXPECT_EQ(r.scoreboardPosition(), QPointF(0.8, 0.9));
    EXPECT_EQ(r.scoreboardUserScale(), 0.75);
    EXPECT_EQ(r.trimStart(), 1);
    EXPECT_EQ(r.trimEnd(), 33.5);
    EXPECT_EQ(r.watermarkURL(), s.watermarkURL());
    EXPECT_EQ(r.watermarkCorner(), WatermarkCorner::topRight);
    EXPECT_EQ(r.videoURL(), s.videoURL());
    EXPECT_EQ(r.currentProjectURL(), url("p.tvp"));
    // Every stage is complete, so the project opens at step 4; apply also saved the session, as
    // the stored template shows.
    EXPECT_EQ(r.step(), 4);
    EXPECT_EQ(storedSession(*settings).value("selectedTemplate").toString(), "ttNeon") << "the session is saved";
}

struct StepCase {
    const char* name;
    QString extra;
    qint64 step;
};

TEST_F(ProjectFileTest, OpensAtTheFirstIncompleteStep)
{
    const QString cfg = QStringLiteral(R"(,"matchConfig":{"sport":"tennis","format":"singles",)"
                                       R"("team1":{"player1":"A"},"team2":{"player1":"B"},"numberOfSets":3})");
    // An empty document opens at 0 and a sport alone at 1. A template alone opens at 2, its sport
    // defaulting to tennis. Sport and template without a configuration open at 2, and with a
    // configuration but no video at 3. A video path gives 4 whether or not the file exists. A
    // configuration without a template stops at 1.
    const std::vector<StepCase> cases = {
        { "nothing chosen", "", 0 },
        { "sport only", R"(,"selectedSport":"squash")", 1 },
        { "template without sport", R"(,"selectedTemplate":"volleyNeon")", 2 },
        { "no configuration", R"(,"selectedSport":"tennis","selectedTemplate":"retro")", 2 },
        { "no video", R"(,"selectedSport":"tennis","selectedTemplate":"retro")" + cfg, 3 },
        { "complete, video missing on disk",
            R"(,"selectedSport":"tennis","selectedTemplate":"retro","videoPath":"/nowhere/gone.mp4")" + cfg, 4 },
        { "configuration without template", R"(,"selectedSport":"tennis","videoPath":"/v.mp4")" + cfg, 1 },
    };
    for (const StepCase& c : cases) {
        AppState s;
        ProjectFile::decode(document(c.extra)).apply(s, url("x.tvp"));
        EXPECT_EQ(s.step(), c.step) << c.name;
    }
}

struct ApplyCase {
    const char* name;
    QString extra;
    std::function<void(const AppState&)> check;
};

TEST_F(ProjectFileTest, ApplyRules)
{
    // Position rules match the session's. A missing scale becomes 1, a stored 0 is applied as it
    // is, and 1e300 is capped at 5. The document lies in /projects, so "clips/a.mp4" resolves to
    // /projects/clips/a.mp4 and "../m.png" to /m.png.
    const std::vector<ApplyCase> cases = {
        { "template without sport opens tennis", R"(,"selectedTemplate":"volleyNeon")",
            [](const AppState& s) { EXPECT_EQ(s.selectedSport(), SportID::tennis); } },
        { "x above 1", R"(,"scoreboardPositionX":1.2,"scoreboardPositionY":0.5)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), AppState::kDefaultScoreboardPosition); } },
        { "y above 1", R"(,"scoreboardPositionX":0.5,"scoreboardPositionY":1.0001)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), AppState::kDefaultScoreboardPosition); } },
        { "(1,1) kept", R"(,"scoreboardPositionX":1.0,"scoreboardPositionY":1.0)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), QPointF(1, 1)); } },
        { "negative kept", R"(,"scoreboardPositionX":-0.2,"scoreboardPositionY":0.3)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), QPointF(-0.2, 0.3)); } },
        { "no scale is 1", "", [](const AppState& s) { EXPECT_EQ(s.scoreboardUserScale(), 1.0); } },
        { "scale 0 applies", R"(,"scoreboardUserScale":0.0)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardUserScale(), 0.0); } },
        { "huge scale capped", R"(,"scoreboardUserScale":1e300)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardUserScale(), 5.0); } },
        { "no corner is bottom right", "",
            [](const AppState& s) { EXPECT_EQ(s.watermarkCorner(), WatermarkCorner::bottomRight); } },
        { "language, cuts and the cut selection kept", "",
            [](const AppState& s) {
                EXPECT_EQ(s.language(), Language::de);
                EXPECT_EQ(s.cuts().size(), 1u);
                EXPECT_TRUE(s.selectedCutID());
            } },
        { "video fields start over", "",
            [](const AppState& s) {
                EXPECT_EQ(s.videoDuration(), 0);
                EXPECT_EQ(s.currentTime(), 0);
                EXPECT_FALSE(s.selectedMarkerID());
            } },
        { "markers out of order stay",
            QStringLiteral(R"(,"markers":[{"id":"00000000-0000-4000-8000-000000000002","startTime":9,"score":)"
                           R"({"type":"tennis","score":%1}},{"id":"00000000-0000-4000-8000-000000000001",)"
                           R"("startTime":3,"score":{"type":"tennis","score":%1}}])")
                .arg(kBareScore),
            [](const AppState& s) {
                ASSERT_EQ(s.markers().size(), 2u);
                EXPECT_EQ(s.markers()[0].startTime, 9);
            } },
        { "relative paths from the document's folder", R"(,"videoPath":"clips/a.mp4","watermarkPath":"../m.png")",
            [](const AppState& s) {
                EXPECT_EQ(s.videoURL(), QUrl::fromLocalFile("/projects/clips/a.mp4"));
                EXPECT_EQ(s.watermarkURL(), QUrl::fromLocalFile("/m.png"));
            } },
    };
    for (const ApplyCase& c : cases) {
        // The state starts with values of another session, to show what apply keeps (language,
        // cuts, cut selection) and what it resets (duration, time, marker selection).
        AppState s;
        s.setLanguage(Language::de);
        s.setCuts({ CutZone { QUuid::createUuid(), 1, 2 } });
        s.setSelectedCutID(QUuid::createUuid());
        s.setVideoDuration(30);
        s.setCurrentTime(12);
        s.setSelectedMarkerID(QUuid::createUuid());
        ProjectFile::decode(document(c.extra)).apply(s, QUrl::fromLocalFile("/projects/game.tvp"));
        SCOPED_TRACE(c.name);
        c.check(s);
    }
}

TEST_F(ProjectFileTest, OpeningClearsTheUndoHistory)
{
    AppState s;
    QUndoStack stack;
    // Adding and removing push two commands; apply must leave the stack empty.
    s.addMarker(marker(1), &stack);
    s.removeMarker(s.markers()[0].id, &stack);
    ProjectFile::decode(document("")).apply(s, url("x.tvp"));
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(ProjectFileTest, VersionRules)
{
    // Any integer version decodes, while a string or a fraction is refused.
    EXPECT_EQ(ProjectFile::decode(document(R"(,"version":7)")).version, 7) << "any integer version";
    EXPECT_THROW(ProjectFile::decode(document(R"(,"version":"1")")), ProjectFileError);
    EXPECT_THROW(ProjectFile::decode(document(R"(,"version":1.5)")), ProjectFileError);

    // Without a version the document is read through the older layout: its scale is lost.
    const ProjectFile unversioned = ProjectFile::decode(document(R"(,"scoreboardUserScale":2.5)", false));
    EXPECT_EQ(unversioned.version, 1);
    EXPECT_FALSE(unversioned.scoreboardUserScale);
    EXPECT_THROW(
        ProjectFile::decode(document(R"(,"initialScore":{"type":"tennis","score":)" + kBareScore + "}", false)),
        ProjectFileError)
        << "a tagged score is not a bare one";
}

TEST_F(ProjectFileTest, OlderLayoutIsMigrated)
{
    // A volleyball document of the older layout, with the same bare score on its marker and as its
    // initial score.
    writeAll(path("old.tvp"),
        document(QStringLiteral(R"(,"selectedSport":"volleyball","selectedTemplate":"volleyArena",)"
                                R"("markers":[{"id":"00000000-0000-4000-8000-00000000000a","startTime":5,"score":%1,)"
                                R"("label":"Five"}],"initialScore":%1,"watermarkCorner":"topLeft")")
                     .arg(kBareScore),
            false));
    const ProjectFile older = ProjectFile::load(url("old.tvp"));
    const SportScoreState tennis = tennisScore(4, 3, GamePoint::forty, GamePoint::advantage, 2);
    EXPECT_EQ(older.version, 1);
    EXPECT_EQ(older.selectedSport, SportID::volleyball);
    ASSERT_EQ(older.markers.size(), 1u);
    EXPECT_EQ(older.markers[0].score, tennis) << "every older score is tennis-style, whatever the sport";
    EXPECT_EQ(older.markers[0].label, QStringLiteral("Five"));
    EXPECT_EQ(older.initialScore, tennis);
    EXPECT_FALSE(older.scoreboardUserScale);

    AppState s;
    s.setScoreboardUserScale(3);
    // apply turns the unset scale into 1, replacing the 3 set before.
    older.apply(s, url("old.tvp"));
    EXPECT_EQ(s.scoreboardUserScale(), 1.0);
    EXPECT_EQ(s.watermarkCorner(), WatermarkCorner::topLeft);

    // Saving again writes the current layout, with a version, tagged scores and the scale, so the
    // next load reads 1.0.
    ProjectFile(s).save(url("old.tvp"));
    const QByteArray rewritten = readAll(path("old.tvp"));
    EXPECT_TRUE(rewritten.contains("\"version\": 1")) << rewritten.constData();
    EXPECT_TRUE(rewritten.contains("\"type\": \"tennis\"")) << rewritten.constData();
    EXPECT_EQ(ProjectFile::load(url("old.tvp")).scoreboardUserScale, 1.0);
}

struct BrokenCase {
    const char* name;
    QByteArray bytes;
    // Text that the error message must contain, mostly the key at fault.
    const char* named;
};

// Nothing of the state changes, and the message names the problem.
TEST_F(ProjectFileTest, BrokenDocumentsLeaveTheStateUntouched)
{
    const std::vector<BrokenCase> cases = {
        { "not JSON", "{\"markers\": [", "not valid JSON" },
        { "array", "[]", "expected an object" },
        { "no markers", R"({"version":1,"scoreboardPositionX":0,"scoreboardPositionY":0,"trimStart":0})", "markers" },
        { "unknown template", document(R"(,"selectedTemplate":"fancy")"), "selectedTemplate" },
        { "unknown corner in a current document", document(R"(,"scoreboardUserScale":1,"watermarkCorner":"middle")"),
            "watermarkCorner" },
        { "bad score inside a current marker",
            document(R"(,"markers":[{"id":"00000000-0000-4000-8000-000000000001","startTime":1,)"
                     R"("score":{"type":"tennis","score":{"sets":[],"currentGame":{"team1":"love","team2":"zero"},)"
                     R"("servingTeam":1}}}])"),
            "markers[0].score.score.currentGame.team1" },
        { "string number", document(R"(,"trimStart":"0")"), "trimStart" },
    };
    for (const BrokenCase& c : cases) {
        writeAll(path("broken.tvp"), c.bytes);
        AppState s;
        // Each case fills the state with a step, a marker and another project's URL, and resets
        // the store's counts, so any change after the failed load shows.
        s.setStep(4);
        s.setMarkers({ marker(1) });
        const std::vector<Marker> before = s.markers();
        s.setCurrentProjectURL(url("other.tvp"));
        settings->resetCounts();
        try {
            ProjectFile::load(url("broken.tvp")).apply(s, url("broken.tvp"));
            ADD_FAILURE() << c.name << ": read did not fail";
        } catch (const ProjectFileError& e) {
            // The message names the file and the problem; for the bad score the path runs down to
            // the game field holding "love".
            EXPECT_TRUE(e.message().contains("broken.tvp")) << c.name << ": " << e.what();
            EXPECT_TRUE(e.message().contains(c.named)) << c.name << ": " << e.what();
        }
        EXPECT_EQ(s.step(), 4) << c.name;
        EXPECT_EQ(s.markers(), before) << c.name;
        EXPECT_EQ(s.currentProjectURL(), url("other.tvp")) << c.name;
        // A failed open writes no settings at all, so the session is not saved either.
        EXPECT_EQ(settings->writes(), 0) << c.name;
    }
}

// Like the initial score of a match, a stored score holds at most a hundred sets; a document
// with more is refused, never read cut short.
TEST_F(ProjectFileTest, ScoresOfMoreThanAHundredSetsRefuseTheDocument)
{
    // These build the JSON pieces: `sets` is an array of `count` 6-4 sets, `tagged` is a
    // points-style tagged score around it, `markers` is a one-marker list around a score, and
    // `bare` is kBareScore with its set array turned into a %1 placeholder.
    const auto sets = [](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(QStringLiteral(R"({"team1":6,"team2":4})"));
        return QStringLiteral("[%1]").arg(list.join(','));
    };
    const auto tagged = [&](int count) {
        return QStringLiteral(R"({"type":"points","score":{"sets":%1,"currentGame":{"team1":0,"team2":0},)"
                              R"("servingTeam":1}})")
            .arg(sets(count));
    };
    const auto markers = [](const QString& score) {
        return QStringLiteral(R"(,"markers":[{"id":"00000000-0000-4000-8000-000000000001","startTime":1,"score":%1}])")
            .arg(score);
    };
    const QString bare
        = QString(kBareScore).replace(QStringLiteral(R"([{"team1":4,"team2":3}])"), QStringLiteral("%1"));
    const struct {
        const char* name;
        std::function<QByteArray(int)> document;
        // The path the refusal must name: score.score.sets for the tagged forms, score.sets for
        // the older bare form.
        const char* key;
    } rows[] = {
        { "a marker", [&](int n) { return document(markers(tagged(n))); }, "markers[0].score.score.sets" },
        { "the initial score", [&](int n) { return document(QStringLiteral(R"(,"initialScore":%1)").arg(tagged(n))); },
            "initialScore.score.sets" },
        { "a marker of the older layout", [&](int n) { return document(markers(bare.arg(sets(n))), false); },
            "markers[0].score.sets" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeAll(path("hundred.tvp"), row.document(100));
        const ProjectFile opened = ProjectFile::load(url("hundred.tvp"));
        // The initial-score row has no markers, so its score comes from initialScore.
        const SportScoreState& score = opened.markers.empty() ? *opened.initialScore : opened.markers[0].score;
        EXPECT_EQ(::sets(score).size(), 100u);

        writeAll(path("more.tvp"), row.document(101));
        try {
            ProjectFile::load(url("more.tvp"));
            ADD_FAILURE() << "a score of 101 sets was read";
        } catch (const ProjectFileError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1: more than 100 sets").arg(row.key))) << e.what();
        }
    }
}

TEST_F(ProjectFileTest, FilesThatCannotBeRead)
{
    // Each of these fails when read: a missing file, a folder, a FIFO, and a URL that is not a
    // local file.
    EXPECT_THROW(ProjectFile::load(url("missing.tvp")), ProjectFileError);
    EXPECT_THROW(ProjectFile::load(QUrl::fromLocalFile(dir.path())), ProjectFileError) << "a folder";
    ASSERT_EQ(mkfifo(path("pipe.tvp").toLocal8Bit().constData(), 0600), 0);
    EXPECT_THROW(ProjectFile::load(url("pipe.tvp")), ProjectFileError) << "a FIFO would block";
    EXPECT_THROW(ProjectFile::load(QUrl("https://example.com/p.tvp")), ProjectFileError);
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheFormerFile)
{
    AppState s;
    ProjectFile(s).save(url("keep.tvp"));
    const QByteArray before = readAll(path("keep.tvp"));

    // An infinite trimEnd makes the save fail with a message naming the key, and the former file
    // keeps its bytes.
    s.setTrimEnd(std::numeric_limits<double>::infinity());
    try {
        ProjectFile(s).save(url("keep.tvp"));
        ADD_FAILURE() << "a number that is not finite was written";
    } catch (const ProjectFileError& e) {
        EXPECT_TRUE(e.message().contains("trimEnd")) << e.what();
    }
    EXPECT_EQ(readAll(path("keep.tvp")), before);

    s.setTrimEnd(std::nullopt);
    s.setTrimStart(4);
    // A path below a regular file cannot be created, so the save throws.
    EXPECT_THROW(ProjectFile(s).save(url("keep.tvp/inner.tvp")), ProjectFileError) << "a file as the folder";
    // Permissions do not stop root.
    if (geteuid() != 0) {
        // A folder without write rights refuses the save; rights are given back afterwards so
        // QTemporaryDir can delete the folder.
        ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0500), 0);
        EXPECT_THROW(ProjectFile(s).save(url("keep.tvp")), ProjectFileError);
        chmod(dir.path().toLocal8Bit().constData(), 0700);
        EXPECT_EQ(readAll(path("keep.tvp")), before);
    }
}

// The user is told why a save failed, in the system's words.
TEST_F(ProjectFileTest, AFailedSaveNamesItsCause)
{
    AppState s;
    s.setTrimStart(4);
    const QString full = path("full");
    const QString locked = path("locked");
    // A 64 KiB tmpfs at `full`, when this machine allows mounting one. An old file is saved first,
    // and then the disk is filled so that the next save runs out of space.
    FileSystemConditions::Tmpfs disk(full, 64 * 1024);
    if (disk.mounted()) {
        ProjectFile(s).save(QUrl::fromLocalFile(full + "/old.tvp"));
        ASSERT_TRUE(disk.fill());
    }
    ASSERT_TRUE(QDir().mkpath(locked));
    ProjectFile(s).save(QUrl::fromLocalFile(locked + "/old.tvp"));

    // Each row pairs a folder, a wrapper that runs the save under its condition, and the exact
    // message: the file name in curly quotes, then the system's error text.
    const struct {
        QString folder;
        std::function<void(const std::function<void()>&)> condition;
        const char* message;
    } rows[] = {
        { full, [](const std::function<void()>& save) { save(); },
            "The project could not be saved to “old.tvp”: No space left on device." },
        { locked, [&](const std::function<void()>& save) { FileSystemConditions::withoutWriteRights(locked, save); },
            "The project could not be saved to “old.tvp”: Permission denied." },
    };
    // A different trimStart makes the new document differ from the old file, so finding the old
    // bytes afterwards shows they were kept.
    s.setTrimStart(9);
    for (const auto& row : rows) {
        // The full-disk row needs the mount; the locked row always runs.
        if (row.folder == full && !disk.mounted())
            continue;
        const QString old = row.folder + "/old.tvp";
        const QByteArray before = readAll(old);
        QString message;
        row.condition([&] {
            try {
                ProjectFile(s).save(QUrl::fromLocalFile(old));
            } catch (const ProjectFileError& e) {
                message = e.message();
            }
        });
        EXPECT_EQ(message.toStdString(), row.message);
        EXPECT_EQ(readAll(old), before) << "the old file is kept";
    }
    // The skip comes only after the locked row has been checked, so that row's result still
    // counts.
    if (!disk.mounted())
        GTEST_SKIP() << "no full disk: " << disk.reason().toStdString();
}

TEST_F(ProjectFileTest, MinimalDocumentHoldsTheAlwaysPresentKeys)
{
    const AppState s;
    const QJsonObject o = QJsonDocument::fromJson(ProjectFile(s).encode()).object();
    QStringList keys = o.keys();
    // The expected list is alphabetical, the order in which QJsonObject returns its keys. Unlike
    // the session, a minimal project file has no cuts or language, but carries a version.
    EXPECT_EQ(keys,
        (QStringList { "markers", "scoreboardPositionX", "scoreboardPositionY", "scoreboardUserScale", "selectedSport",
            "trimStart", "version", "watermarkCorner" }));
}

} // namespace
