// Counts are 64-bit integers everywhere: what a CSV import reads is what the session and the
// project keep, also beyond the 2^53 where a double stops holding every whole number.
#include "Models/AppState.h"
#include "Models/CSVParser.h"
#include "Models/Persistence.h"
#include "Models/ProjectFile.h"
#include "StateFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace StateFixtures;

namespace {

// Every integer of a score set to `n`, in both kinds.
SportScoreState pointsScore(qint64 n)
{
    return PointScoreState { { SetScore { n, n, n } }, PointGameScore { n, n }, n };
}

std::vector<Marker> imported(qint64 n)
{
    // QString::number writes every digit and the sign, so the parser receives n exactly, such as
    // 9007199254740993 for 2^53 + 1.
    const QString count = QString::number(n);
    // The first row becomes a ScoreState holding n in its second set, which the session test
    // checks before saving.
    return CSVParser::parseMarkers(QStringLiteral("0,Big,1,0,0,%1,%1,%1,%1\n5,Points,2,15,30,%1,0\n").arg(count));
}

struct Case {
    const char* name;
    qint64 value;
};

// 2^53 + 1 is the smallest positive integer a double cannot hold (it rounds to 2^53), and the
// other two are the ends of qint64.
const Case kCases[] = {
    { "2^53 + 1", (qint64(1) << 53) + 1 },
    { "2^63 - 1", std::numeric_limits<qint64>::max() },
    { "-2^63", std::numeric_limits<qint64>::min() },
};

void expectSameScores(const AppState& restored, const std::vector<Marker>& markers, qint64 n, const char* name)
{
    // ASSERT returns on a size mismatch, so the loop below never indexes past restored.markers().
    ASSERT_EQ(restored.markers().size(), markers.size()) << name;
    for (size_t i = 0; i < markers.size(); ++i)
        EXPECT_EQ(restored.markers()[i].score, markers[i].score) << name << ", marker " << i;
    EXPECT_EQ(restored.initialScore(), pointsScore(n)) << name;
}

TEST(WholeNumbers, ImportedCountsComeBackExactlyFromTheSession)
{
    for (const Case& c : kCases) {
        installSettings();
        const std::vector<Marker> markers = imported(c.value);
        ASSERT_EQ(markers.size(), 2u) << c.name;
        // Checks that the parser kept n before saving, so a later mismatch lies in save or load.
        ASSERT_EQ(std::get<ScoreState>(markers[0].score).sets[1].team2, c.value) << c.name;

        AppState s;
        s.setMarkers(markers);
        s.setInitialScore(pointsScore(c.value));
        Persistence::save(s);

        AppState restored;
        restored.setSelectedSport(SportID::squash); // a restore sets it back to tennis
        Persistence::load(restored);
        // Tells a session that was never loaded apart from one loaded with wrong numbers.
        EXPECT_EQ(restored.selectedSport(), SportID::tennis) << c.name << ": the session was not restored";
        expectSameScores(restored, markers, c.value, c.name);
    }
}

TEST(WholeNumbers, ImportedCountsComeBackExactlyFromTheProject)
{
    // One directory serves every case, and each case writes big.tvp again over the last one.
    QTemporaryDir dir;
    for (const Case& c : kCases) {
        installSettings();
        const std::vector<Marker> markers = imported(c.value);
        AppState s;
        MatchConfig match = config(SportID::tennis, 1);
        // The set count goes through the project file with the same extreme value as the scores.
        match.numberOfSets = c.value;
        s.setMatchConfig(match);
        s.setMarkers(markers);
        s.setInitialScore(pointsScore(c.value));
        const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("big.tvp")));
        ProjectFile(s).save(url);

        AppState opened;
        ProjectFile::load(url).apply(opened, url);
        expectSameScores(opened, markers, c.value, c.name);
        // ASSERT so that matchConfig() is dereferenced below only when it holds a value.
        ASSERT_TRUE(opened.matchConfig()) << c.name;
        EXPECT_EQ(opened.matchConfig()->numberOfSets, c.value) << c.name;
    }
}

} // namespace
