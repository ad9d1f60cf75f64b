/*
 * Checks the enums, score values, JSON reading and writing, and team name and flag formatting
 * declared in Models/Types.h. Most tests are tables: each row holds the expected values, and a
 * loop walks the rows, checking raw-name round trips, display text, tie-break rules and
 * formatting. JSON tests decode literal text through Json::Reader, compare the result with values
 * built in code, then encode again and compare with Qt's compact form of the same text. Failure
 * tests expect a Json::Error whose path names the offending key, joined with dots when nested. The
 * helpers compact and decodeText serve all of these.
 */
#include "Models/Types.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// Turns an encoded value into compact JSON text so it can be compared as a string. Only objects
// are meant here: QJsonValue::toObject gives an empty object for anything else, so a non-object
// would print as {}.
QString compact(const QJsonValue& v)
{
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

template <typename T>
T decodeText(const char* json)
{
    // Parses the bytes and converts them to T in one step. A bad document surfaces as a
    // Json::Error thrown from here, which DocumentsThatMustFail catches around calls to this
    // helper.
    return Json::Reader::parse(QByteArray(json)).as<T>();
}

// Pins every per-sport property and also the order of allCases, since row i is compared with
// allCases<SportID>()[i].
TEST(Types, SportTable)
{
    struct Row {
        SportID id;
        const char* raw;
        const char* name;
        const char* image;
        const char* emoji;
        std::vector<qint64> options;
        qint64 defaultSets;
        bool tennisStyle;
    };
    const std::vector<Row> rows = {
        {SportID::tennis, "tennis", "Tennis", "sport_tennis", "\U0001F3BE", {1, 3, 5}, 1, true},
        {SportID::padel, "padel", "Padel", "sport_padel", "\U0001F3BE", {1, 3, 5}, 1, true},
        {SportID::volleyball, "volleyball", "Volleyball", "sport_volleyball", "\U0001F3D0", {3, 5}, 3, false},
        {SportID::badminton, "badminton", "Badminton", "sport_badminton", "\U0001F3F8", {3}, 3, false},
        {SportID::tableTennis, "tableTennis", "Table Tennis", "sport_tabletennis", "\U0001F3D3", {5, 7}, 5, false},
        {SportID::squash, "squash", "Squash", "sport_squash", "\U0001F535", {5}, 5, false},
        {SportID::pickleball, "pickleball", "Pickleball", "sport_pickleball", "\U0001F952", {3}, 3, false},
    };
    // Asserting the size first keeps the indexing below in range; a sport added without a row
    // stops the test here instead of reading past either list.
    ASSERT_EQ(allCases<SportID>().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Labels any failure inside this iteration with the raw name, so a broken row can be told
        // apart from the others.
        SCOPED_TRACE(r.raw);
        EXPECT_EQ(allCases<SportID>()[i], r.id);
        EXPECT_EQ(rawValue(r.id), QString::fromUtf8(r.raw));
        EXPECT_EQ(fromRaw<SportID>(QString::fromUtf8(r.raw)), r.id);
        EXPECT_EQ(displayName(r.id), QString::fromUtf8(r.name));
        EXPECT_EQ(imageName(r.id), QString::fromUtf8(r.image));
        EXPECT_EQ(emoji(r.id), QString::fromUtf8(r.emoji));
        EXPECT_EQ(numberOfSetsOptions(r.id), r.options);
        EXPECT_EQ(defaultNumberOfSets(r.id), r.defaultSets);
        EXPECT_EQ(usesTennisScoring(r.id), r.tennisStyle);
        // supportsDoubles is checked against the same column as usesTennisScoring, so the table
        // requires them to agree: true for tennis and padel, false for the rest.
        EXPECT_EQ(supportsDoubles(r.id), r.tennisStyle);
    }
}

// As with sports, table order must equal the order of allCases<TemplateID>(), and each template is
// tied to one sport.
TEST(Types, TemplateTable)
{
    struct Row {
        const char* raw;
        const char* name;
        const char* description;
        SportID sport;
    };
    const std::vector<Row> rows = {
        {"classic", "Classic", "Dark navy, clay-orange \u2014 Terra Vine feel", SportID::tennis},
        {"dark", "Dark Pro", "Pure black, gold game \u2014 ATP/WTA broadcast", SportID::tennis},
        {"broadcast", "Broadcast", "Blue/red split band \u2014 Eurosport style", SportID::tennis},
        {"minimal", "Minimal", "Semi-transparent black \u2014 streaming/social", SportID::tennis},
        {"gradient", "Gradient", "Blue\u2192purple frosted glass \u2014 modern/esports", SportID::tennis},
        {"retro", "Retro", "Dark green, gold border \u2014 Wimbledon vintage", SportID::tennis},
        {"stacked", "Stacked", "Vertical card layout \u2014 modern ESPN style", SportID::tennis},
        {"terravine", "Terra Vine", "Dark clay, terracotta \u2014 official Babolat style", SportID::tennis},
        {"wimbledon", "Wimbledon", "Dark green, purple accent \u2014 Centre Court", SportID::tennis},
        {"nightsession", "Night Session", "Blue glassmorphism \u2014 stadium night feel", SportID::tennis},
        {"volleyArena", "Arena", "Blue/yellow arena \u2014 FIVB broadcast style", SportID::volleyball},
        {"volleyCourt", "Court Side", "Wood court \u2014 indoor gymnasium feel", SportID::volleyball},
        {"volleyNeon", "Neon", "Dark bg, neon cyan \u2014 modern social", SportID::volleyball},
        {"volleyMinimal", "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::volleyball},
        {"badmintonSmash", "Smash", "Dark blue/red \u2014 BWF broadcast style", SportID::badminton},
        {"badmintonGym", "Gymnasium", "Green/white \u2014 indoor gymnasium", SportID::badminton},
        {"badmintonNeon", "Neon", "Dark purple, neon lime \u2014 modern", SportID::badminton},
        {"badmintonMinimal", "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::badminton},
        {"ttClassic", "Classic", "ITTF blue/white \u2014 official style", SportID::tableTennis},
        {"ttNeon", "Neon", "Dark, neon orange \u2014 ping-pong ball", SportID::tableTennis},
        {"ttRetro", "Retro", "Red/black \u2014 retro arcade feel", SportID::tableTennis},
        {"ttMinimal", "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::tableTennis},
        {"squashCourt", "Court", "Black/yellow \u2014 PSA broadcast style", SportID::squash},
        {"squashDark", "Dark Pro", "Charcoal/gold \u2014 dark pro", SportID::squash},
        {"squashNeon", "Neon", "Dark, neon lime \u2014 modern", SportID::squash},
        {"squashMinimal", "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::squash},
        {"pickleballClassic", "Classic", "USA blue/gold \u2014 official style", SportID::pickleball},
        {"pickleballNeon", "Neon", "Dark, neon teal \u2014 modern social", SportID::pickleball},
        {"pickleballMinimal", "Minimal", "Semi-transparent \u2014 streaming overlay", SportID::pickleball},
        {"pickleballRetro", "Retro", "Dark, retro orange \u2014 vintage feel", SportID::pickleball},
    };
    // Fetched once and indexed in step with the rows; the size assert guards that indexing.
    const auto ids = allCases<TemplateID>();
    ASSERT_EQ(ids.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(rawValue(ids[i]), QString::fromUtf8(rows[i].raw));
        EXPECT_EQ(fromRaw<TemplateID>(QString::fromUtf8(rows[i].raw)), ids[i]);
        EXPECT_EQ(displayName(ids[i]), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(description(ids[i]), QString::fromUtf8(rows[i].description));
        EXPECT_EQ(sport(ids[i]), rows[i].sport);
    }
}

// Languages and corners are also checked against allCases order; flag is compared as exact UTF-8
// text.
TEST(Types, LanguageCornerFormatAndGamePointTables)
{
    const std::vector<std::tuple<Language, const char*, const char*, const char*>> languages = {
        {Language::en, "en", "English", "\U0001F1EC\U0001F1E7"},
        {Language::fr, "fr", "Fran\u00e7ais", "\U0001F1EB\U0001F1F7"},
        {Language::es, "es", "Espa\u00f1ol", "\U0001F1EA\U0001F1F8"},
        {Language::it, "it", "Italiano", "\U0001F1EE\U0001F1F9"},
        {Language::de, "de", "Deutsch", "\U0001F1E9\U0001F1EA"},
        {Language::sv, "sv", "Svenska", "\U0001F1F8\U0001F1EA"},
        {Language::pt, "pt", "Portugu\u00eas", "\U0001F1F5\U0001F1F9"},
    };
    ASSERT_EQ(allCases<Language>().size(), languages.size());
    for (size_t i = 0; i < languages.size(); ++i) {
        const auto& [id, raw, name, flagText] = languages[i];
        EXPECT_EQ(allCases<Language>()[i], id);
        EXPECT_EQ(rawValue(id), QString::fromUtf8(raw));
        EXPECT_EQ(displayName(id), QString::fromUtf8(name));
        EXPECT_EQ(flag(id), QString::fromUtf8(flagText));
    }

    const std::vector<std::tuple<WatermarkCorner, const char*, const char*>> corners = {
        {WatermarkCorner::topLeft, "topLeft", "Top Left"},
        {WatermarkCorner::topRight, "topRight", "Top Right"},
        {WatermarkCorner::bottomLeft, "bottomLeft", "Bottom Left"},
        {WatermarkCorner::bottomRight, "bottomRight", "Bottom Right"},
    };
    ASSERT_EQ(allCases<WatermarkCorner>().size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& [id, raw, name] = corners[i];
        EXPECT_EQ(allCases<WatermarkCorner>()[i], id);
        EXPECT_EQ(rawValue(id), QString::fromUtf8(raw));
        EXPECT_EQ(displayName(id), QString::fromUtf8(name));
    }

    // MatchFormat has no allCases loop here; only its two raw names are fixed.
    EXPECT_EQ(rawValue(MatchFormat::singles), QStringLiteral("singles"));
    EXPECT_EQ(rawValue(MatchFormat::doubles), QStringLiteral("doubles"));

    const std::vector<std::tuple<GamePoint, const char*, const char*>> points = {
        {GamePoint::zero, "zero", "0"},       {GamePoint::fifteen, "fifteen", "15"},
        {GamePoint::thirty, "thirty", "30"},  {GamePoint::forty, "forty", "40"},
        {GamePoint::deuce, "deuce", "40"},    {GamePoint::advantage, "advantage", "Ad"},
    };
    for (const auto& [id, raw, shown] : points) {
        EXPECT_EQ(rawValue(id), QString::fromUtf8(raw));
        EXPECT_EQ(displayString(id), QString::fromUtf8(shown));
    }
}

TEST(Types, RawValuesMatchExactly)
{
    // fromRaw must match the raw name exactly: other capitalisation, a leading space, a lowercased
    // camelCase name such as "tabletennis" or "volleyarena", and the empty string are all refused
    // for every enum tried.
    for (const char* text : {"Tennis", "TENNIS", " tennis", "tabletennis", "volleyarena", "Singles", ""}) {
        EXPECT_FALSE(fromRaw<SportID>(QString::fromUtf8(text)).has_value()) << text;
        EXPECT_FALSE(fromRaw<TemplateID>(QString::fromUtf8(text)).has_value()) << text;
        EXPECT_FALSE(fromRaw<MatchFormat>(QString::fromUtf8(text)).has_value()) << text;
    }
    // This raw name is all lowercase, so the exact match succeeds.
    EXPECT_EQ(fromRaw<TemplateID>(QStringLiteral("nightsession")), TemplateID::nightsession);
    // "15" is the display text of fifteen, not its raw name, so it reads as none.
    EXPECT_EQ(fromRaw<GamePoint>(QStringLiteral("15")), std::nullopt);
}

// Each set is {team1, team2, tiebreak}. For {7,6,5}, team 1 shows "7" and team 2 "6(5)": the
// tie-break points go beside the lower count. With equal counts {6,6,4}, the bracket goes on team
// 1. With no tie-break, as in {6,4}, no bracket appears. Team values other than 1 and 2 read team
// 2's count; for {6,7,3}, team 0 shows "7(3)" where team 2 shows "7". A negative count prints as
// is.
TEST(Types, SetDisplayScore)
{
    struct Row {
        SetScore set;
        qint64 team;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {{7, 6, 5}, 1, "7"},   {{7, 6, 5}, 2, "6(5)"}, {{6, 7, 3}, 1, "6(3)"}, {{6, 7, 3}, 2, "7"},
        {{6, 6, 4}, 1, "6(4)"}, {{6, 6, 4}, 2, "6"},   {{6, 4, {}}, 1, "6"},  {{6, 4, {}}, 2, "4"},
        {{6, 7, 3}, 0, "7(3)"},   {{7, 6, 5}, 3, "6(5)"}, {{-1, 12, {}}, 1, "-1"},
    };
    // On failure, the set's counts and the team asked for are printed, since the rows carry no
    // names.
    for (const Row& r : rows)
        EXPECT_EQ(r.set.displayScore(r.team), QString::fromUtf8(r.shown))
            << r.set.team1 << "-" << r.set.team2 << " team " << r.team;
}

// The counts alone decide; the stored tie-break points play no part.
TEST(Types, TiebreakRuleLooksAtTheCountsOnly)
{
    // The extreme pair checks that counts whose difference does not fit in qint64 still read as
    // false.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // In these rows, a set qualifies exactly when one count is at least 7 and exactly one above
    // the other: 7-6, 8-7 and 100-99 qualify, while 6-5, 7-5 and every tie do not.
    const struct {
        qint64 team1, team2;
        bool qualifies;
    } rows[] = {
        { 7, 6, true },
        { 6, 7, true },
        { 8, 7, true },
        { 13, 12, true },
        { 25, 24, true },
        { 100, 99, true },
        { 6, 5, false },
        { 7, 5, false },
        { 7, 7, false },
        { 6, 6, false },
        { 0, 0, false },
        { kMin, kMax, false },
    };
    // None, zero and a nonzero count cover each form the stored points can take; every row must
    // give the same answer with all three.
    const std::optional<qint64> storedPoints[] = { std::nullopt, 0, 4 };
    for (const auto& row : rows) {
        for (const std::optional<qint64> points : storedPoints)
            EXPECT_EQ((SetScore { row.team1, row.team2, points }).qualifiesForTiebreak(), row.qualifies)
                << row.team1 << "-" << row.team2 << " with points " << points.value_or(-1);
    }
}

// Equality takes the tie-break field and the alternative held into account, not just shared
// fields.
TEST(Types, ScoreEquality)
{
    // An absent tie-break and a tie-break of zero are different values.
    EXPECT_NE((SetScore{6, 4, {}}), (SetScore{6, 4, 0}));
    const std::vector<SetScore> sets{{1, 0, {}}};
    const SportScoreState tennis = ScoreState{sets, GameScore{}, 1};
    const SportScoreState points = PointScoreState{sets, PointGameScore{}, 1};
    // Same sets and serving team, but one holds the tennis form and the other the points form, so
    // they differ.
    EXPECT_NE(tennis, points);
    EXPECT_EQ(tennis, SportScoreState(ScoreState{sets, GameScore{}, 1}));
}

// The documented examples come back identical, and reading them and writing again gives
// the same JSON.
TEST(Types, JsonExamplesRoundTrip)
{
    // The first set has no tiebreak key and the second has tiebreak 5; game points are written by
    // raw name, and team 2 serves.
    const char* tennisText = R"({"type":"tennis","score":{"sets":[{"team1":6,"team2":4},{"team1":7,"team2":6,"tiebreak":5}],"currentGame":{"team1":"forty","team2":"advantage"},"servingTeam":2}})";
    const SportScoreState tennis = decodeText<SportScoreState>(tennisText);
    const SportScoreState expectedTennis
        = ScoreState{{{6, 4, {}}, {7, 6, 5}}, GameScore{GamePoint::forty, GamePoint::advantage}, 2};
    EXPECT_EQ(tennis, expectedTennis);

    const char* pointsText = R"({"type":"points","score":{"sets":[{"team1":25,"team2":21}],"currentGame":{"team1":12,"team2":9},"servingTeam":1}})";
    const SportScoreState points = decodeText<SportScoreState>(pointsText);
    EXPECT_EQ(points, SportScoreState(PointScoreState{{{25, 21, {}}}, PointGameScore{12, 9}, 1}));

    // Both sides pass through QJsonObject, which keeps keys sorted, so key order plays no part;
    // what must match is the set of keys and their values, including the absence of tiebreak on
    // the first set.
    for (const char* text : {tennisText, pointsText}) {
        const SportScoreState score = decodeText<SportScoreState>(text);
        EXPECT_EQ(compact(Json::encode(score)),
            QString::fromUtf8(QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact)));
    }

    // The id is written in lowercase in this text.
    const char* markerText = R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","startTime":95.5,"score":{"type":"points","score":{"sets":[{"team1":25,"team2":21}],"currentGame":{"team1":3,"team2":1},"servingTeam":1}},"label":"Set point"})";
    const Marker marker = decodeText<Marker>(markerText);
    EXPECT_EQ(marker.startTime, 95.5);
    EXPECT_EQ(marker.label, QStringLiteral("Set point"));
    const QJsonObject written = Json::encode(marker).toObject();
    // The writer gives the id in uppercase, so writing does not reproduce the text byte for byte;
    // the next line compares decoded values instead.
    EXPECT_EQ(written.value("id").toString(), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(Json::Reader(written).as<Marker>(), marker);

    // Team 2 has only player1, and the logo URL is percent-encoded.
    const char* configText = R"({"sport":"padel","format":"doubles","team1":{"player1":"Ana","player2":"Bea","flag1":"ES","flag2":"PT"},"team2":{"player1":"Cy"},"numberOfSets":3,"logoURL":"file:///home/me/My%20Logo.png"})";
    const MatchConfig config = decodeText<MatchConfig>(configText);
    EXPECT_EQ(config.sport, SportID::padel);
    EXPECT_EQ(config.team2.player2, std::nullopt);
    // toLocalFile decodes %20, so the path comes back with a space.
    EXPECT_EQ(config.logoURL->toLocalFile(), QStringLiteral("/home/me/My Logo.png"));
    EXPECT_EQ(compact(Json::encode(config)),
        QString::fromUtf8(QJsonDocument::fromJson(configText).toJson(QJsonDocument::Compact)));

    // A zone whose start of 9 is after its end of 3 still reads back unchanged; neither side
    // reorders or refuses it.
    const CutZone backwards{QUuid::createUuid(), 9, 3};
    EXPECT_EQ(Json::Reader(Json::encode(backwards)).as<CutZone>(), backwards);
}

// Optional fields are left out when empty, and an explicit null reads as none.
TEST(Types, OptionalsAreLeftOutAndNullReadsAsNone)
{
    const QJsonObject set = Json::encode(SetScore{6, 4, {}}).toObject();
    EXPECT_FALSE(set.contains("tiebreak"));
    EXPECT_EQ(decodeText<SetScore>(R"({"team1":6,"team2":4,"tiebreak":null})"), (SetScore{6, 4, {}}));
    EXPECT_EQ(compact(Json::encode(TeamConfig{"Solo", {}, {}, {}})), QStringLiteral(R"({"player1":"Solo"})"));
    // A serving value of 3 in a tennis score is accepted here; only the label's null is under
    // test.
    EXPECT_EQ(decodeText<Marker>(R"({"id":"00000000-0000-0000-0000-000000000001","startTime":1,"label":null,"score":{"type":"tennis","score":{"sets":[],"currentGame":{"team1":"zero","team2":"zero"},"servingTeam":3}}})").label,
        std::nullopt);
    // Extra keys, any order, negative counts and odd serving values read unchanged.
    const SportScoreState odd = decodeText<SportScoreState>(
        R"({"extra":1,"score":{"servingTeam":0,"currentGame":{"team2":-2,"team1":-1},"sets":[]},"type":"points"})");
    EXPECT_EQ(odd, SportScoreState(PointScoreState{{}, PointGameScore{-1, -2}, 0}));
    // An empty sets array is still written, once, unlike empty optionals, which are dropped.
    EXPECT_EQ(compact(Json::encode(odd)).count(QStringLiteral("\"sets\":[]")), 1);
}

// Each row's lambda must throw a Json::Error, and the error's path must name the key that failed,
// nested keys joined with dots.
TEST(Types, DocumentsThatMustFail)
{
    struct Row {
        const char* name;
        std::function<void()> read;
        const char* path;
    };
    const char* zeroGame = R"("currentGame":{"team1":"zero","team2":"zero"})";
    // Wraps the given inner fields in a tennis-typed score document.
    const auto tennisScore = [&](const QString& inner) {
        return QStringLiteral(R"({"type":"tennis","score":{%1}})").arg(inner).toUtf8();
    };
    // A valid tennis document. The "tennis payload under points" row replaces its only "tennis"
    // with "points", so the type says points while currentGame still holds point names, and
    // reading fails at score.currentGame.team1.
    const QByteArray okTennis = tennisScore(QStringLiteral(R"("sets":[],%1,"servingTeam":1)").arg(zeroGame));
    const std::vector<Row> rows = {
        {"capital sport", [] { decodeText<MatchConfig>(R"({"sport":"Tennis","format":"singles","team1":{"player1":"a"},"team2":{"player1":"b"},"numberOfSets":1})"); }, "sport"},
        {"missing sport", [] { decodeText<MatchConfig>(R"({"format":"singles","team1":{"player1":"a"},"team2":{"player1":"b"},"numberOfSets":1})"); }, "sport"},
        {"fractional sets", [] { decodeText<MatchConfig>(R"({"sport":"tennis","format":"singles","team1":{"player1":"a"},"team2":{"player1":"b"},"numberOfSets":6.5})"); }, "numberOfSets"},
        {"string count", [] { decodeText<SetScore>(R"({"team1":"6","team2":4})"); }, "team1"},
        {"missing player1", [] { decodeText<TeamConfig>(R"({"player2":"x"})"); }, "player1"},
        {"display text as point", [] { decodeText<GameScore>(R"({"team1":"15","team2":"zero"})"); }, "team1"},
        {"capital type", [] { decodeText<SportScoreState>(R"({"type":"Tennis","score":{}})"); }, "type"},
        {"missing type", [] { decodeText<SportScoreState>(R"({"score":{}})"); }, "type"},
        {"missing score", [] { decodeText<SportScoreState>(R"({"type":"points"})"); }, "score"},
        {"points payload under tennis", [] { decodeText<SportScoreState>(R"({"type":"tennis","score":{"sets":[],"currentGame":{"team1":1,"team2":0},"servingTeam":1}})"); }, "score.currentGame.team1"},
        {"tennis payload under points", [&] { QByteArray text = okTennis; Json::Reader::parse(text.replace("tennis", "points")).as<SportScoreState>(); }, "score.currentGame.team1"},
        {"sets not an array", [] { decodeText<PointScoreState>(R"({"sets":{},"currentGame":{"team1":1,"team2":0},"servingTeam":1})"); }, "sets"},
        {"bad uuid", [] { decodeText<CutZone>(R"({"id":"x","start":1,"end":2})"); }, "id"},
        {"string time", [] { decodeText<CutZone>(R"({"id":"00000000-0000-0000-0000-000000000001","start":"1","end":2})"); }, "start"},
        {"label not a string", [] { decodeText<Marker>(R"({"id":"00000000-0000-0000-0000-000000000001","startTime":1,"label":5,"score":{"type":"points","score":{"sets":[],"currentGame":{"team1":1,"team2":0},"servingTeam":1}}})"); }, "label"},
        {"logo not a URL", [] { decodeText<MatchConfig>(R"({"sport":"tennis","format":"singles","team1":{"player1":"a"},"team2":{"player1":"b"},"numberOfSets":1,"logoURL":"http://exa mple.com/%zz"})"); }, "logoURL"},
    };
    // A read that returns normally is recorded as a failure; the catch only handles Json::Error,
    // so any other exception escapes and fails the test.
    for (const Row& r : rows) {
        try {
            r.read();
            ADD_FAILURE() << r.name << ": read did not fail";
        } catch (const Json::Error& e) {
            EXPECT_EQ(e.path().toStdString(), r.path) << r.name;
        }
    }
}

// An infinite marker time and a NaN zone end must both throw on encoding, since JSON has no number
// for either.
TEST(Types, NonFiniteTimesRefuseToEncode)
{
    Marker m{QUuid::createUuid(), std::numeric_limits<double>::infinity(), ScoreState{}, {}};
    EXPECT_THROW(Json::encode(m), Json::Error);
    CutZone c{QUuid::createUuid(), 0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_THROW(Json::encode(c), Json::Error);
}

// Flags and name lines for a team, with and without flags, in singles and doubles.
TEST(Types, FlagsAndNamesLines)
{
    const QString fr = QStringLiteral("\U0001F1EB\U0001F1F7 ");
    const QString de = QStringLiteral("\U0001F1E9\U0001F1EA ");
    const QString it = QStringLiteral("\U0001F1EE\U0001F1F9 ");
    struct FlagRow {
        std::optional<QString> code;
        QString expected;
    };
    // flagEmoji accepts exactly two letters in any case and returns the flag followed by a space;
    // one or three characters, a digit, punctuation, a leading space, the empty string and none
    // all give empty text.
    const std::vector<FlagRow> flags = {
        {QStringLiteral("fr"), fr}, {QStringLiteral("Fr"), fr}, {QStringLiteral("FR"), fr},
        {QStringLiteral("de"), de}, {std::nullopt, {}},         {QStringLiteral("F"), {}},
        {QStringLiteral("FRA"), {}}, {QStringLiteral("F1"), {}}, {QStringLiteral("F."), {}},
        {QStringLiteral(" F"), {}}, {QStringLiteral(""), {}},
    };
    for (const FlagRow& r : flags)
        EXPECT_EQ(TeamConfig::flagEmoji(r.code), r.expected) << r.code.value_or(QStringLiteral("<none>")).toStdString();

    struct NameRow {
        TeamConfig team;
        MatchFormat format;
        QString line;
        QString names;
    };
    // In singles, the flag line shows player1 alone, without a flag, even when player2 and a flag
    // are set. In doubles, flag1 goes before player1 and flag2 before player2. An empty player2
    // counts as absent, but a single space is kept, giving "Ana /  ".
    const std::vector<NameRow> names = {
        {{"Player A", QStringLiteral("Player B"), {}, QStringLiteral("ES")}, MatchFormat::singles, "Player A",
            "Player A / Player B"},
        {{"Ana", {}, QStringLiteral("FR"), {}}, MatchFormat::doubles, fr + "Ana", "Ana"},
        {{"Ana", QStringLiteral(""), QStringLiteral("FR"), {}}, MatchFormat::doubles, fr + "Ana", "Ana"},
        {{"Ana", QStringLiteral("Bea"), {}, QStringLiteral("IT")}, MatchFormat::doubles, "Ana / " + it + "Bea",
            "Ana / Bea"},
        {{"Ana", QStringLiteral("Bea"), QStringLiteral("fr"), QStringLiteral("de")}, MatchFormat::doubles,
            fr + "Ana / " + de + "Bea", "Ana / Bea"},
        {{"Ana", QStringLiteral(" "), {}, {}}, MatchFormat::doubles, "Ana /  ", "Ana /  "},
    };
    // flagDisplayName depends on the format, while displayName joins both players whatever the
    // format, as the singles row shows.
    for (const NameRow& r : names) {
        EXPECT_EQ(r.team.flagDisplayName(r.format), r.line);
        EXPECT_EQ(r.team.displayName(), r.names);
    }
}

} // namespace
