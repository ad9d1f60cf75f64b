/*
 * Runs one table of CSV texts through CSVParser::parseMarkers and compares each Marker and its
 * tennis-style ScoreState with an Expected row. The same table runs again under a German numeric
 * locale to show that reading does not depend on it. Other tests check that a line of more than a
 * hundred sets throws CSVSetCountError naming that line, and that every import draws new marker
 * ids.
 */
#include "Models/CSVParser.h"
#include "Models/CSVSetCountError.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

// The defaults match a line whose serving, game and set fields are the plainest ones, so a row
// lists only what its case changes; "1,a,1,0,0,0,0" needs just { 1, "a" }.
struct Expected {
    double startTime;
    std::optional<QString> label;
    qint64 serving = 1;
    GamePoint game1 = GamePoint::zero;
    GamePoint game2 = GamePoint::zero;
    std::vector<std::pair<qint64, qint64>> sets = { { 0, 0 } };
};

struct CSVCase {
    const char* name;
    QString text;
    std::vector<Expected> markers;
};

const QString kHeader = QStringLiteral(
    "startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2,set2_t1,set2_t2,set3_t1,set3_t2");

// The size check is an ASSERT, so a count mismatch stops before either vector is indexed past its
// end. The trace names the case and marker for each later failure, and every set must come without
// a tiebreak.
void expectMarkers(const CSVCase& c, const std::vector<Marker>& got)
{
    ASSERT_EQ(got.size(), c.markers.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
        const Expected& e = c.markers[i];
        const Marker& m = got[i];
        SCOPED_TRACE(std::string(c.name) + ", marker " + std::to_string(i));
        EXPECT_EQ(m.startTime, e.startTime);
        EXPECT_EQ(m.label, e.label);
        EXPECT_FALSE(m.id.isNull());
        ASSERT_TRUE(std::holds_alternative<ScoreState>(m.score)) << "every imported score is tennis-style";
        const ScoreState& s = std::get<ScoreState>(m.score);
        EXPECT_EQ(s.servingTeam, e.serving);
        EXPECT_EQ(s.currentGame.team1, e.game1);
        EXPECT_EQ(s.currentGame.team2, e.game2);
        std::vector<std::pair<qint64, qint64>> sets;
        for (const SetScore& set : s.sets) {
            EXPECT_FALSE(set.tiebreak);
            sets.emplace_back(set.team1, set.team2);
        }
        EXPECT_EQ(sets, e.sets);
    }
}

// Built once in a function-local static, so the plain test and the German-locale test read the
// same rows.
const std::vector<CSVCase>& cases()
{
    using G = GamePoint;
    // A line with fewer than seven fields is dropped. An odd last field is ignored and an empty
    // one reads 0. Serving accepts only 1 and 2, also written "01" or "+2". Start times accept
    // exponents and hex ("1e2" is 100, "0x10" is 16), but not blanks inside, empty fields or
    // non-finite values. Unknown game tokens read as zero. Quotes stay in the label, and an
    // all-blank label is none. Output is sorted by time, with equal times in file order.
    static const std::vector<CSVCase> table = {
        { "LF, sorted by time", kHeader + "\n10,A,1,15,0,1,0\n5,B,2,30,40,0,1\n",
            { { 5, "B", 2, G::thirty, G::forty, { { 0, 1 } } }, { 10, "A", 1, G::fifteen, G::zero, { { 1, 0 } } } } },
        { "CRLF", kHeader + "\r\n10,A,1,15,0,1,0\r\n5,B,2,30,40,0,1\r\n",
            { { 5, "B", 2, G::thirty, G::forty, { { 0, 1 } } }, { 10, "A", 1, G::fifteen, G::zero, { { 1, 0 } } } } },
        { "CR", kHeader + "\r10,A,1,15,0,1,0\r5,B,2,30,40,0,1",
            { { 5, "B", 2, G::thirty, G::forty, { { 0, 1 } } }, { 10, "A", 1, G::fifteen, G::zero, { { 1, 0 } } } } },
        { "other newlines", QStringLiteral("1,a,1,0,0,0,0\u20282,b,1,0,0,0,0\u00853,c,1,0,0,0,0\v4,d,1,0,0,0,0"),
            { { 1, "a" }, { 2, "b" }, { 3, "c" }, { 4, "d" } } },
        { "header in capitals, comments", "STARTTIME,LABEL\n   # note\n#1,x,1,0,0,0,0\n7,a#b,1,0,0,0,0",
            { { 7, "a#b" } } },
        { "byte-order mark before the header", QChar(0xFEFF) + kHeader + "\n1,a,1,0,0,0,0", { { 1, "a" } } },
        { "blanks and tabs", QStringLiteral("\t 3 ,\u00A0Lbl\u3000, 1 , AD ,\t0\t, 2 , 1 "),
            { { 3, "Lbl", 1, G::advantage, G::zero, { { 2, 1 } } } } },
        { "six fields", "1,a,1,0,0,0", {} },
        { "seven fields: one set", "1,a,1,0,0,6,4", { { 1, "a", 1, G::zero, G::zero, { { 6, 4 } } } } },
        { "eight fields: one set", "1,a,1,0,0,6,4,5", { { 1, "a", 1, G::zero, G::zero, { { 6, 4 } } } } },
        { "eleven fields: three sets", "1,a,1,0,0,6,4,3,6,7,5",
            { { 1, "a", 1, G::zero, G::zero, { { 6, 4 }, { 3, 6 }, { 7, 5 } } } } },
        { "trailing comma", "1,a,1,0,0,6,", { { 1, "a", 1, G::zero, G::zero, { { 6, 0 } } } } },
        { "serving team",
            "1,a,0,0,0,0,0\n2,b,3,0,0,0,0\n3,c,,0,0,0,0\n4,d,x,0,0,0,0\n5,e,1.5,0,0,0,0\n"
            "6,f,01,0,0,0,0\n7,g,+2,0,0,0,0",
            { { 6, "f", 1 }, { 7, "g", 2 } } },
        { "start times",
            ",a,1,0,0,0,0\nabc,b,1,0,0,0,0\n1e2,c,1,0,0,0,0\n-5,d,1,0,0,0,0\n1 2,e,1,0,0,0,0\n"
            "+.5,f,1,0,0,0,0\n0x10,g,1,0,0,0,0",
            { { -5, "d" }, { 0.5, "f" }, { 16, "g" }, { 100, "c" } } },
        { "non-finite start times", "inf,a,1,0,0,0,0\nNaN,b,1,0,0,0,0\n-infinity,c,1,0,0,0,0\n1e999,d,1,0,0,0,0", {} },
        { "game tokens", "1,a,1,AD,Adv,0,0\n2,b,1,D,Deuce,0,0\n3,c,1,00,,0,0\n4,d,1,45,40A,0,0\n5,e,1,advantage,A,0,0",
            { { 1, "a", 1, G::advantage, G::advantage }, { 2, "b", 1, G::deuce, G::deuce },
                { 3, "c", 1, G::zero, G::zero }, { 4, "d", 1, G::zero, G::zero },
                { 5, "e", 1, G::advantage, G::zero } } },
        { "set fields", "1,a,1,0,0,,x,6.0,12,-1,7",
            { { 1, "a", 1, G::zero, G::zero, { { 0, 0 }, { 0, 12 }, { -1, 7 } } } } },
        { "labels", "1,   ,1,0,0,0,0\n2,\"Final\",1,0,0,0,0\n3,Set,point,1,0,0,0,0",
            { { 1, std::nullopt }, { 2, "\"Final\"" } } },
        { "a comma in the label shifts the fields", "3,Set,2,1,15,0,6,4",
            { { 3, "Set", 2, G::zero, G::fifteen, { { 0, 6 } } } } },
        { "equal times keep file order", "5,first,1,0,0,0,0\n2,early,1,0,0,0,0\n5,second,1,0,0,0,0",
            { { 2, "early" }, { 5, "first" }, { 5, "second" } } },
        { "empty text", "", {} },
    };
    return table;
}

TEST(CSVParser, Table)
{
    for (const CSVCase& c : cases())
        expectMarkers(c, CSVParser::parseMarkers(c.text));
}

// Like the initial score of a match, an imported score holds at most a hundred sets: a line
// with more refuses the whole text, named by its line number, rather than cut its score short.
TEST(CSVParser, ALineOfMoreThanAHundredSetsRefusesTheText)
{
    // Builds "1,a,1,0,0" followed by `sets` copies of ",6,4", then `more`; a lone field after a
    // hundred pairs adds no set.
    const auto line = [](int sets, const QString& more = {}) {
        return QStringLiteral("1,a,1,0,0") + QStringLiteral(",6,4").repeated(sets) + more;
    };
    // Line numbers count every physical line, blank and comment lines included, whatever the line
    // ending. A header, a readable line and then the long line under CRLF give 3, and "\r\r#
    // sets\r" puts the long line at 4. A line whose start time cannot be read is still checked for
    // its set count.
    const struct {
        const char* name;
        QString text;
        qint64 refusedLine; // 0: read
    } rows[] = {
        { "100 sets", line(100), 0 },
        { "100 sets and a field without a partner", line(100, QStringLiteral(",7")), 0 },
        { "101 sets", line(101), 1 },
        { "after a header and a readable line, CRLF", kHeader + "\r\n" + line(2) + "\r\n" + line(101), 3 },
        { "after blank lines and a comment, CR", "\r\r# sets\r" + line(5000), 4 },
        { "an unreadable line counts too", line(2) + "\nabc" + line(101).mid(1), 2 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.refusedLine) {
            const std::vector<Marker> markers = CSVParser::parseMarkers(row.text);
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_EQ(sets(markers[0].score).size(), 100u);
            continue;
        }
        // Returning normally, or throwing anything other than CSVSetCountError, fails the test.
        try {
            CSVParser::parseMarkers(row.text);
            ADD_FAILURE() << "read";
        } catch (const CSVSetCountError& e) {
            EXPECT_EQ(e.lineNumber(), row.refusedLine);
            EXPECT_EQ(
                QString::fromUtf8(e.what()), QStringLiteral("Line %1 has more than 100 sets.").arg(row.refusedLine));
        }
    }
}

// Ids differ between the two markers of one import and between the first markers of two imports of
// the same text.
TEST(CSVParser, FreshIdsOnEveryImport)
{
    const QString text = "1,a,1,0,0,0,0\n2,b,1,0,0,0,0";
    const auto first = CSVParser::parseMarkers(text);
    const auto second = CSVParser::parseMarkers(text);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].id, first[1].id);
    EXPECT_NE(first[0].id, second[0].id);
}

// Numbers do not follow the user's locale: under German conventions plain strtod reads
// "1.5" as 1, and the decimal comma would split the field anyway.
TEST(CSVParser, GermanLocaleReadsTheSame)
{
    // Holds a locale compiled for this test; the folder and its contents go away when the object
    // is destroyed at the end of the test.
    QTemporaryDir localeDir;
    // setlocale returns null when the named locale is not installed.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        // Build the locale for this test when the system has its sources but not the locale.
        if (QProcess::execute("localedef", { "-i", "de_DE", "-f", "UTF-8", localeDir.filePath("de_DE.UTF-8") }) == 0)
            setenv("LOCPATH", localeDir.path().toLocal8Bit().constData(), 1);
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            // Clears LOCPATH before skipping, so later tests see the environment as it was.
            unsetenv("LOCPATH");
            GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
        }
    }
    // Shows the switch took effect: under the decimal comma, strtod stops at the point and reads
    // 1.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the German locale is in force";
    for (const CSVCase& c : cases())
        expectMarkers(c, CSVParser::parseMarkers(c.text));
    // Puts numeric conversion back to the C locale and drops LOCPATH, so later tests in the same
    // process parse as usual.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

} // namespace
