/*
 * Tests Persistence::load, save and clear against the settings store from installSettings, read
 * back through dataValue and storedSession and watched through its writes counter. load restores
 * the entry under kSessionKey into AppState by fixed rules: the step becomes 0, the video is left
 * alone, the stored user scale is not applied, and a coordinate above 1 resets the position. An
 * entry that cannot be read changes neither the state nor the stored bytes, and prints a line to
 * stdout. An older layout with untagged scores is migrated and saved back, and the older entry is
 * kept if that save fails.
 */
#include "Models/Persistence.h"
#include "Models/AppState.h"
#include "StateFixtures.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

using namespace StateFixtures;

namespace {

// A marker of the current form, its score tagged "tennis". The hundred-set test swaps its one-set
// array by string replacement, so that array text must stay exactly as written.
const char* kMarkerA = R"({"id":"6F1C2A3B-0000-4000-8000-000000000001","startTime":12.5,"label":"Break",)"
                       R"("score":{"type":"tennis","score":{"sets":[{"team1":3,"team2":2}],)"
                       R"("currentGame":{"team1":"thirty","team2":"forty"},"servingTeam":2}}})";

// Wraps a key list in braces and encodes it as UTF-8, the form in which the entry is stored.
QByteArray entry(const QString& body)
{
    return (QStringLiteral("{") + body + QStringLiteral("}")).toUtf8();
}

// The required keys of the current layout, with whatever `extra` adds or overrides.
QByteArray currentEntry(const QString& extra = {})
{
    // `extra` must begin with a comma, since this body ends without one.
    return entry(QStringLiteral(R"("markers":[],"cuts":[],"scoreboardPositionX":0.4,"scoreboardPositionY":0.6,)"
                                R"("trimStart":2)")
        + extra);
}

// With no entry stored, load leaves the state as it was: step 3 and squash survive.
TEST(Persistence, NoEntryChangesNothing)
{
    installSettings();
    AppState s;
    s.setStep(3);
    s.setSelectedSport(SportID::squash);
    Persistence::load(s);
    EXPECT_EQ(s.step(), 3);
    EXPECT_EQ(s.selectedSport(), SportID::squash);
}

struct RestoreCase {
    const char* name;
    QString extra;
    // Runs on the state after load; values set in the loop remain wherever the entry does not
    // restore them.
    std::function<void(const AppState&)> check;
};

TEST(Persistence, RestoreRules)
{
    // An x of 1.5 with a y of 0.5 restores the default for both coordinates, not just x. 1.0 is in
    // range and a negative value is kept, so only values above 1 reset. The scale 3 set beforehand
    // becomes 1.0. Language and watermark keep their earlier values when their keys are absent,
    // while a missing sport reads as tennis and a missing trimEnd clears the 9.0.
    const std::vector<RestoreCase> cases = {
        { "position (1,1) kept", R"(,"scoreboardPositionX":1.0,"scoreboardPositionY":1.0)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), QPointF(1, 1)); } },
        { "x above 1 resets both", R"(,"scoreboardPositionX":1.5,"scoreboardPositionY":0.5)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), AppState::kDefaultScoreboardPosition); } },
        { "y above 1 resets both", R"(,"scoreboardPositionX":0.5,"scoreboardPositionY":1.0001)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), AppState::kDefaultScoreboardPosition); } },
        { "negative kept", R"(,"scoreboardPositionX":-0.2,"scoreboardPositionY":0.3)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardPosition(), QPointF(-0.2, 0.3)); } },
        { "stored scale never applied", R"(,"scoreboardUserScale":2.5)",
            [](const AppState& s) { EXPECT_EQ(s.scoreboardUserScale(), 1.0); } },
        { "no sport is tennis", "", [](const AppState& s) { EXPECT_EQ(s.selectedSport(), SportID::tennis); } },
        { "sport", R"(,"selectedSport":"pickleball")",
            [](const AppState& s) { EXPECT_EQ(s.selectedSport(), SportID::pickleball); } },
        { "no language leaves it", "", [](const AppState& s) { EXPECT_EQ(s.language(), Language::fr); } },
        { "language", R"(,"language":"pt")", [](const AppState& s) { EXPECT_EQ(s.language(), Language::pt); } },
        { "no watermark leaves it", "",
            [](const AppState& s) { EXPECT_EQ(s.watermarkURL(), QUrl::fromLocalFile("/before.png")); } },
        { "watermark path", R"(,"watermarkPath":"/img/mark 1.png","watermarkCorner":"topLeft")",
            [](const AppState& s) {
                EXPECT_EQ(s.watermarkURL(), QUrl::fromLocalFile("/img/mark 1.png"));
                EXPECT_EQ(s.watermarkCorner(), WatermarkCorner::topLeft);
            } },
        { "no trimEnd is none", "", [](const AppState& s) { EXPECT_FALSE(s.trimEnd()); } },
        { "step 0, video untouched", "",
            [](const AppState& s) {
                EXPECT_EQ(s.step(), 0);
                EXPECT_EQ(s.videoURL(), QUrl::fromLocalFile("/v.mp4"));
                EXPECT_EQ(s.trimStart(), 2);
            } },
    };
    // A fresh store for each case, so no entry carries over from the previous case.
    for (const RestoreCase& c : cases) {
        auto settings = installSettings();
        settings->setValue(kSessionKey, currentEntry(c.extra));
        AppState s;
        s.setStep(4);
        s.setLanguage(Language::fr);
        s.setTrimEnd(9.0);
        s.setScoreboardUserScale(3);
        s.setVideoURL(QUrl::fromLocalFile("/v.mp4"));
        s.setWatermarkURL(QUrl::fromLocalFile("/before.png"));
        // Zeroed after all setup, so the count holds only the writes made by load.
        settings->writes = 0;
        Persistence::load(s);
        SCOPED_TRACE(c.name);
        c.check(s);
        EXPECT_EQ(settings->writes, 0) << "a current entry is not rewritten";
    }
}

TEST(Persistence, UnreadableEntryRestoresNothingAndStays)
{
    // Three ways to be unreadable: an unknown template name, an otherwise current entry with no
    // "cuts" key, and text that is not JSON.
    for (const QByteArray& bad : { currentEntry(R"(,"selectedTemplate":"fancy")"),
             entry(R"("markers":[],"scoreboardPositionX":0.4,"scoreboardPositionY":0.6,"trimStart":2)"),
             QByteArray("not json") }) {
        auto settings = installSettings();
        settings->setValue(kSessionKey, bad);
        AppState s;
        s.setStep(2);
        testing::internal::CaptureStdout();
        Persistence::load(s);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.step(), 2) << bad.constData();
        // The stored bytes stay exactly as they were, so a bad entry is neither deleted nor
        // replaced.
        EXPECT_EQ(settings->dataValue(kSessionKey), bad);
        // rfind with start position 0 can only match at the start, so this checks that the printed
        // line begins with the prefix.
        EXPECT_EQ(out.rfind("[Persistence] session not restored: ", 0), 0u) << out;
    }
}

TEST(Persistence, OlderLayoutIsMigratedAndSavedAgain)
{
    auto settings = installSettings();
    // The older layout: the marker scores and the initial score carry no "type" tag, no
    // selectedSport is given, and the markers are not in time order.
    settings->setValue(kSessionKey,
        entry(
            R"("markers":[{"id":"6f1c2a3b-0000-4000-8000-000000000001","startTime":30,"label":"B",)"
            R"("score":{"sets":[{"team1":1,"team2":0}],"currentGame":{"team1":"deuce","team2":"deuce"},"servingTeam":1}},)"
            R"({"id":"6F1C2A3B-0000-4000-8000-000000000002","startTime":5,)"
            R"("score":{"sets":[],"currentGame":{"team1":"zero","team2":"advantage"},"servingTeam":2}}],)"
            R"("initialScore":{"sets":[],"currentGame":{"team1":"zero","team2":"zero"},"servingTeam":1},)"
            R"("cuts":[],"scoreboardPositionX":0.2,"scoreboardPositionY":0.3,"trimStart":0,"language":"it")"));
    AppState s;
    s.setSelectedSport(SportID::volleyball);
    s.setScoreboardUserScale(2);
    s.setStep(3);
    Persistence::load(s);

    // No sport key gives tennis over the volleyball set before. The scale 2 survives because the
    // older layout has no scale. The marker at 30 stays first, and the second marker has no label.
    // The first id matches despite its lowercase hex, since QUuid parsing ignores case.
    EXPECT_EQ(s.selectedSport(), SportID::tennis);
    EXPECT_EQ(s.step(), 0);
    EXPECT_EQ(s.scoreboardUserScale(), 2) << "the older layout has no scale to apply";
    EXPECT_EQ(s.language(), Language::it);
    ASSERT_EQ(s.markers().size(), 2u);
    EXPECT_EQ(s.markers()[0].id, QUuid("{6f1c2a3b-0000-4000-8000-000000000001}")) << "stored order";
    EXPECT_EQ(s.markers()[0].label, QStringLiteral("B"));
    EXPECT_EQ(s.markers()[0].score, tennisScore(1, 0, GamePoint::deuce, GamePoint::deuce));
    EXPECT_FALSE(s.markers()[1].label);
    EXPECT_TRUE(std::holds_alternative<ScoreState>(*s.initialScore()));

    // Migration wrote the entry back with the sport it resolved, the scale the state kept and a
    // "tennis" tag on every score.
    const QJsonObject stored = storedSession(*settings);
    EXPECT_EQ(stored.value("selectedSport").toString(), "tennis");
    EXPECT_EQ(stored.value("scoreboardUserScale").toDouble(), 2);
    EXPECT_EQ(stored.value("markers").toArray().at(0).toObject().value("score").toObject().value("type").toString(),
        "tennis");
    EXPECT_EQ(stored.value("initialScore").toObject().value("type").toString(), "tennis");
}

// An older entry holding no scores is read as a current one: the scale resets to 1, and nothing is
// written back.
TEST(Persistence, OlderLayoutWithoutScoresReadsAsCurrent)
{
    auto settings = installSettings();
    const QByteArray older = entry(R"("markers":[],"cuts":[],"scoreboardPositionX":0.2,"scoreboardPositionY":0.3,)"
                                   R"("trimStart":0)");
    settings->setValue(kSessionKey, older);
    settings->writes = 0;
    AppState s;
    s.setScoreboardUserScale(2);
    Persistence::load(s);
    EXPECT_EQ(s.scoreboardUserScale(), 1.0);
    EXPECT_EQ(settings->writes, 0);
    EXPECT_EQ(settings->dataValue(kSessionKey), older);
}

TEST(Persistence, FailedMigrationSaveKeepsTheOlderEntry)
{
    auto settings = installSettings();
    const QByteArray older
        = entry(R"("markers":[{"id":"6F1C2A3B-0000-4000-8000-000000000001","startTime":1,)"
                R"("score":{"sets":[],"currentGame":{"team1":"zero","team2":"zero"},"servingTeam":1}}],)"
                R"("cuts":[],"scoreboardPositionX":0.2,"scoreboardPositionY":0.3,"trimStart":0)");
    settings->setValue(kSessionKey, older);
    AppState s;
    // An infinite scale cannot be saved, so the save that follows migration fails.
    s.setScoreboardUserScale(std::numeric_limits<double>::infinity());
    testing::internal::CaptureStdout();
    Persistence::load(s);
    const std::string out = testing::internal::GetCapturedStdout();
    // The migrated marker stays in the state although writing it failed; only the stored entry
    // keeps the older bytes.
    EXPECT_EQ(s.markers().size(), 1u) << "the state keeps the migrated values";
    EXPECT_EQ(settings->dataValue(kSessionKey), older);
    EXPECT_NE(out.find("[Persistence] save failed: scoreboardUserScale"), std::string::npos) << out;
}

// A default state writes exactly these nine keys; others, such as selectedTemplate or trimEnd,
// appear only once set.
TEST(Persistence, MinimalSaveWritesTheNineKeys)
{
    auto settings = installSettings();
    const AppState s;
    Persistence::save(s);
    QStringList keys = storedSession(*settings).keys();
    keys.sort();
    EXPECT_EQ(keys,
        (QStringList { "cuts", "language", "markers", "scoreboardPositionX", "scoreboardPositionY",
            "scoreboardUserScale", "selectedSport", "trimStart", "watermarkCorner" }));
    // No newline anywhere means compact JSON, unlike the indented project file.
    EXPECT_FALSE(settings->dataValue(kSessionKey).contains('\n')) << "compact";
}

TEST(Persistence, RoundTrip)
{
    installSettings();
    AppState s;
    MatchConfig c = config(SportID::badminton, 3);
    c.format = MatchFormat::doubles;
    c.team1.player2 = QStringLiteral("Cy");
    c.team1.flag1 = QStringLiteral("SE");
    c.logoURL = QUrl::fromLocalFile("/logos/club.png");
    s.setSelectedSport(SportID::badminton);
    s.setSelectedTemplate(TemplateID::badmintonNeon);
    s.setMatchConfig(c);
    s.setMarkers({ marker(20, 1, QStringLiteral("late")), marker(3, 2) });
    s.setCuts({ CutZone { QUuid::createUuid(), 1, 4 } });
    // A points-style initial score, to show that a score other than tennis survives the session.
    s.setInitialScore(PointScoreState { { SetScore { 0, 0, std::nullopt } }, { 3, 2 }, 2 });
    s.setScoreboardPosition(QPointF(0.25, 0.75));
    s.setScoreboardUserScale(1.8);
    s.setTrimStart(1.5);
    s.setTrimEnd(60.25);
    s.setLanguage(Language::es);
    s.setWatermarkURL(QUrl::fromLocalFile("/home/u/Pictures/mark.png"));
    s.setWatermarkCorner(WatermarkCorner::bottomLeft);
    s.setStep(4);
    Persistence::save(s);

    AppState r;
    Persistence::load(r);
    EXPECT_EQ(r.selectedSport(), s.selectedSport());
    EXPECT_EQ(r.selectedTemplate(), s.selectedTemplate());
    EXPECT_EQ(r.matchConfig(), s.matchConfig());
    EXPECT_EQ(r.markers(), s.markers());
    EXPECT_EQ(r.cuts(), s.cuts());
    EXPECT_EQ(r.initialScore(), s.initialScore());
    EXPECT_EQ(r.scoreboardPosition(), s.scoreboardPosition());
    // Everything comes back except the user scale, which load resets to 1, and the step, which
    // load sets to 0.
    EXPECT_EQ(r.scoreboardUserScale(), 1.0);
    EXPECT_EQ(r.trimStart(), 1.5);
    EXPECT_EQ(r.trimEnd(), 60.25);
    EXPECT_EQ(r.language(), Language::es);
    EXPECT_EQ(r.watermarkURL(), s.watermarkURL());
    EXPECT_EQ(r.watermarkCorner(), WatermarkCorner::bottomLeft);
    EXPECT_EQ(r.step(), 0);
}

TEST(Persistence, ClearThenLoadChangesNothing)
{
    installSettings();
    AppState s;
    s.setSelectedSport(SportID::squash);
    Persistence::save(s);
    // clear removes the entry, so the next load has nothing to restore: the sport stays at its
    // tennis default and step 2 is kept.
    Persistence::clear();
    AppState r;
    r.setStep(2);
    Persistence::load(r);
    EXPECT_EQ(r.selectedSport(), SportID::tennis);
    EXPECT_EQ(r.step(), 2);
}

TEST(Persistence, UnwritableStateKeepsTheStoredEntry)
{
    auto settings = installSettings();
    AppState s;
    Persistence::save(s);
    const QByteArray before = settings->dataValue(kSessionKey);
    // A NaN start time makes the state unwritable.
    s.setMarkers({ marker(std::numeric_limits<double>::quiet_NaN()) });
    testing::internal::CaptureStdout();
    Persistence::save(s);
    const std::string out = testing::internal::GetCapturedStdout();
    // The failed save leaves the earlier entry byte for byte.
    EXPECT_EQ(settings->dataValue(kSessionKey), before);
    EXPECT_EQ(out.rfind("[Persistence] save failed: ", 0), 0u) << out;
}

TEST(Persistence, ReadsAMarkerOfTheCurrentForm)
{
    auto settings = installSettings();
    // This second "markers" key overrides the empty list given by currentEntry.
    settings->setValue(kSessionKey, currentEntry(QStringLiteral(R"(,"markers":[%1])").arg(kMarkerA)));
    AppState s;
    Persistence::load(s);
    ASSERT_EQ(s.markers().size(), 1u);
    EXPECT_EQ(s.markers()[0].score, tennisScore(3, 2, GamePoint::thirty, GamePoint::forty, 2));
    EXPECT_EQ(s.markers()[0].label, QStringLiteral("Break"));
}

TEST(Persistence, AMarkerOfMoreThanAHundredSetsRestoresNothing)
{
    for (const int count : { 100, 101 }) {
        SCOPED_TRACE(count);
        QStringList sets;
        for (int i = 0; i < count; ++i)
            sets.append(QStringLiteral(R"({"team1":6,"team2":4})"));
        const QString marker = QString::fromUtf8(kMarkerA).replace(
            QStringLiteral(R"("sets":[{"team1":3,"team2":2}])"), QStringLiteral(R"("sets":[%1])").arg(sets.join(',')));
        auto settings = installSettings();
        settings->setValue(kSessionKey, currentEntry(QStringLiteral(R"(,"markers":[%1])").arg(marker)));
        AppState s;
        testing::internal::CaptureStdout();
        Persistence::load(s);
        const std::string out = testing::internal::GetCapturedStdout();
        // A hundred sets load. One more drops every marker, and the message gives the JSON path of
        // the array at fault.
        if (count == 100) {
            ASSERT_EQ(s.markers().size(), 1u);
            // The leading :: reaches the global sets function, which the local QStringList of the
            // same name hides.
            EXPECT_EQ(::sets(s.markers()[0].score).size(), 100u);
        } else {
            EXPECT_TRUE(s.markers().empty());
            EXPECT_NE(out.find("markers[0].score.score.sets: more than 100 sets"), std::string::npos) << out;
        }
    }
}

} // namespace
