#include "Models/ScoreTimeline.h"
#include "Models/ScoringEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// A score that identifies the marker it came from by its serving value.
SportScoreState tagged(qint64 tag)
{
    return PointScoreState{{}, PointGameScore{}, tag};
}

Marker marker(double start, qint64 tag)
{
    return Marker{QUuid::createUuid(), start, tagged(tag), std::nullopt};
}

std::optional<qint64> tagAt(const std::vector<Marker>& markers, double time)
{
    const auto score = ScoringEngine::resolveScoreAtTime(markers, time);
    return score ? std::optional(servingTeam(*score)) : std::nullopt;
}

std::optional<qint64> fastTagAt(const ScoreTimeline& timeline, double time)
{
    const SportScoreState* score = timeline.scoreAt(time);
    return score ? std::optional(servingTeam(*score)) : std::nullopt;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ScoringEngine, ScoreInForce)
{
    struct Row {
        const char* name;
        std::vector<Marker> markers;
        double time;
        std::optional<qint64> expected;
    };
    const std::vector<Marker> sorted{marker(10, 1), marker(20, 2)};
    const std::vector<Marker> reversed{marker(20, 2), marker(10, 1)};
    const std::vector<Marker> tied{marker(5, 7), marker(10, 3), marker(10, 4), marker(30, 9)};
    const std::vector<Row> rows = {
        {"empty list", {}, 100, std::nullopt},
        {"before the first marker", sorted, 9.99, std::nullopt},
        {"exactly at a start time", sorted, 10, 1},
        {"between markers", sorted, 19.99, 1},
        {"exactly at the second", sorted, 20, 2},
        {"long after", sorted, 1000, 2},
        {"unsorted input", reversed, 15, 1},
        {"unsorted input, late", reversed, 25, 2},
        {"equal start times: earlier in list wins", tied, 10, 3},
        {"equal start times, until the next", tied, 29.9, 3},
        {"after the tie", tied, 30, 9},
        {"not a number time", sorted, kNaN, std::nullopt},
        {"not a number start time never counts", {marker(kNaN, 5), marker(1, 6)}, 100, 6},
        {"negative zero equals zero", {marker(0.0, 1), marker(-0.0, 2)}, 0, 1},
        {"infinite time", sorted, std::numeric_limits<double>::infinity(), 2},
        // A marker a hair after a frame's start belongs to that frame; one a frame later does not.
        {"floating-point noise after the time", {marker(51.3, 1), marker(66.30000000000001, 2)}, 66.3, 2},
        {"within a millisecond after the time", sorted, 19.9991, 2},
        {"beyond a millisecond after the time", sorted, 19.998, 1},
        // 959 ticks of Matroska's 1/1000 s: 0.9590000000000001 s.
        {"exactly a millisecond after the time, rounded up", {marker(0.5, 1), marker(959 * 0.001, 2)}, 0.958, 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(tagAt(r.markers, r.time), r.expected) << r.name;
        EXPECT_EQ(fastTagAt(ScoreTimeline(r.markers), r.time), r.expected) << r.name << " (timeline)";
    }
}

// The timeline answers exactly as the rule on random lists full of ties, including times
// on and between the start times.
TEST(ScoringEngine, TimelineAgreesWithTheRuleOnRandomLists)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        const int count = std::uniform_int_distribution<int>(0, 40)(rng);
        std::vector<Marker> markers;
        for (int i = 0; i < count; ++i)
            markers.push_back(marker(std::uniform_int_distribution<int>(0, 20)(rng) * 0.5, i));
        const ScoreTimeline timeline(markers);
        for (double t = -1; t <= 11; t += 0.25)
            ASSERT_EQ(fastTagAt(timeline, t), tagAt(markers, t)) << "round " << round << " time " << t;
    }
}

// The score a frame carries, the board the editor shows over a paused frame, is the one the
// export's timeline gives it, on random lists full of ties, with markers on, inside and around
// the frames' edges and some that are not a number.
TEST(ScoringEngine, FrameScoreAgreesWithTheTimelineOnRandomLists)
{
    const auto tagOf
        = [](const SportScoreState* score) { return score ? std::optional(servingTeam(*score)) : std::nullopt; };
    std::mt19937 rng(6789);
    for (int round = 0; round < 200; ++round) {
        const int count = std::uniform_int_distribution<int>(0, 40)(rng);
        std::vector<Marker> markers;
        for (int i = 0; i < count; ++i) {
            const int step = std::uniform_int_distribution<int>(-1, 400)(rng); // half milliseconds
            markers.push_back(marker(step < 0 ? kNaN : step * 0.0005, i));
        }
        const ScoreTimeline timeline(markers);
        for (int k = 0; k < 5; ++k) {
            const FrameTime frame { 0.04 * k, 0.04 * (k + 1) };
            const std::optional<SportScoreState> score = ScoringEngine::resolveScoreOnFrame(markers, frame);
            ASSERT_EQ(tagOf(timeline.scoreOn(frame)), tagOf(score ? &*score : nullptr))
                << "round " << round << " frame " << k;
        }
    }
}

TEST(ScoringEngine, InitialScore)
{
    struct Row {
        SportID sport;
        qint64 sets;
        SportScoreState expected;
    };
    const SetScore zero{0, 0, std::nullopt};
    const std::vector<Row> rows = {
        {SportID::tennis, 3, ScoreState{{zero, zero, zero}, GameScore{}, 1}},
        {SportID::padel, 1, ScoreState{{zero}, GameScore{}, 1}},
        {SportID::volleyball, 5, PointScoreState{{zero, zero, zero, zero, zero}, PointGameScore{}, 1}},
        {SportID::tennis, 0, ScoreState{{}, GameScore{}, 1}},
        {SportID::squash, 0, PointScoreState{{}, PointGameScore{}, 1}},
        // Only a hand-edited document holds these; they must not fail.
        {SportID::badminton, -4, PointScoreState{{}, PointGameScore{}, 1}},
    };
    for (const Row& r : rows) {
        MatchConfig config;
        config.sport = r.sport;
        config.format = MatchFormat::doubles;
        config.numberOfSets = r.sets;
        EXPECT_EQ(ScoringEngine::getInitialScore(config), r.expected) << rawValue(r.sport).toStdString() << r.sets;
    }
    MatchConfig huge;
    huge.numberOfSets = std::numeric_limits<qint64>::max();
    EXPECT_LE(sets(ScoringEngine::getInitialScore(huge)).size(), 100u);
}

} // namespace
