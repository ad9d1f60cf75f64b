#include "Sidebar/LiveScoreSection.h"
#include "Sidebar/MarkerRowView.h"
#include "SidebarFixtures.h"

#include <gtest/gtest.h>

using namespace SidebarFixtures;

namespace {

using Row = LiveScoreSection::Row;

TEST(LiveScoreRow, ShowsNameSetGamesGameAndServe)
{
    MatchConfig doubles = config(SportID::padel);
    doubles.format = MatchFormat::doubles;
    doubles.team1.player2 = QStringLiteral("Cy");
    doubles.team2.player2 = QString();
    const struct {
        const char* name;
        SportScoreState score;
        MatchConfig config;
        Row team1, team2;
    } rows[] = {
        { "6-4 3-1, thirty-fifteen, team 1 serving",
            tennisSets({ { 6, 4, {} }, { 3, 1, {} } }, GamePoint::thirty, GamePoint::fifteen, 1), config(),
            { "Ada", "6  3", "30", true }, { "Bea", "4  1", "15", false } },
        { "the zero score of a three-set match", tennisSets({ {}, {}, {} }), config(), { "Ada", "0  0  0", "0", true },
            { "Bea", "0  0  0", "0", false } },
        { "deuce and advantage", tennisSets({}, GamePoint::deuce, GamePoint::advantage, 2), config(),
            { "Ada", "", "40", false }, { "Bea", "", "Ad", true } },
        { "a set won in a tie-break shows no tie-break points", tennisSets({ { 7, 6, 5 } }), config(),
            { "Ada", "7", "0", true }, { "Bea", "6", "0", false } },
        { "a point-count game", pointsScore({ { 25, 23, {} } }, 12, 3, 2), config(SportID::volleyball),
            { "Ada", "25", "12", false }, { "Bea", "23", "3", true } },
        { "a serving team that is neither side", pointsScore({}, 0, 0, 0), config(), { "Ada", "", "0", false },
            { "Bea", "", "0", false } },
        { "doubles: partner joined, an empty partner left out", tennisSets({}), doubles, { "Ada / Cy", "", "0", true },
            { "Bea", "", "0", false } },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LiveScoreSection::rowContent(row.score, row.config, 1), row.team1) << row.name;
        EXPECT_EQ(LiveScoreSection::rowContent(row.score, row.config, 2), row.team2) << row.name;
    }
}

TEST(MarkerRow, ScoreBadge)
{
    const struct {
        SportScoreState score;
        const char* badge;
    } rows[] = {
        { tennisSets({ { 6, 4, {} }, { 3, 2, {} } }, GamePoint::thirty, GamePoint::fifteen), "6-4 3-2 [30/15]" },
        { pointsScore({ { 25, 18, {} } }, 8, 5), "25-18 [8-5]" },
        { tennisSets({}), " [0/0]" },
        { tennisSets({ { 7, 6, 5 } }, GamePoint::advantage, GamePoint::deuce), "7-6 [Ad/40]" },
        { pointsScore({}, 0, 0), " [0-0]" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(MarkerRowView::scoreBadge(row.score), QString::fromUtf8(row.badge)) << row.badge;
}

// The row's label and time as shown, and as assistive technology reads them.
TEST(MarkerRow, LabelAndTime)
{
    const struct {
        std::optional<QString> label;
        double startTime;
        const char* shownLabel;
        const char* time;
    } rows[] = {
        { QStringLiteral("Break"), 75.9, "Break", "1:15" },
        { std::nullopt, 3725, "Markierung", "1:02:05" },
        { QString(), 0, "", "0:00" },
    };
    for (const auto& row : rows) {
        Marker m = marker(row.startTime, 0, row.label);
        const MarkerRowView view(m, false, {}, {}, QStringLiteral("Markierung"), QStringLiteral("Löschen"));
        EXPECT_EQ(view.shownLabel(), QString::fromUtf8(row.shownLabel));
        EXPECT_EQ(view.timeText(), QString::fromUtf8(row.time));
        EXPECT_EQ(view.accessibleName(), QString::fromUtf8(row.shownLabel) + ", " + row.time);
    }
}

} // namespace
