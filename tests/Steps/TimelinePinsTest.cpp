#include "Steps/Step4_Editor/TimelinePins.h"

#include "Models/StateFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Pin = TimelinePins::Pin;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<Marker> at(std::initializer_list<double> times)
{
    std::vector<Marker> markers;
    for (const double t : times)
        markers.push_back(StateFixtures::marker(t));
    return markers;
}

// A window from 10 s to 30 s on a track 200 points wide: 10 points a second.
TEST(TimelinePins, GiveTheWindowsPinsAndTheTopOfEachPileAtTheEnds)
{
    const TimelineMath::Window window { 10, 20 };
    // Out of time order, as after a pin drag. Before the window or at its start (x 0): 0, 2
    // (no number), 5; at its end or after it (x 200): 3, 4, 7; equal times: 1 and 8.
    const TimelinePins pins(at({ 5, 15, kNaN, 40, 30, 10, 20, 35, 15 }));
    const struct {
        const char* name;
        double from, to;
        std::vector<Pin> expected;
    } rows[] = {
        { "the whole track", -kInf, kInf, { { 1, 50 }, { 5, 0 }, { 6, 100 }, { 7, 200 }, { 8, 50 } } },
        { "around one place", 40, 60, { { 1, 50 }, { 8, 50 } } },
        { "the left end only", 0, 0, { { 5, 0 } } },
        { "the right end only", 200, 200, { { 7, 200 } } },
        { "up to an edge, inclusive", 50, 100, { { 1, 50 }, { 6, 100 }, { 8, 50 } } },
        { "nothing there", 120, 180, {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pins.between(window, 200, row.from, row.to), row.expected);
    }
    EXPECT_EQ(pins.between(window, 0, -kInf, kInf), (std::vector<Pin> { { 8, 0 } }))
        << "a track without width: every pin on one spot";
}

TEST(TimelinePins, ASortedListIsGivenInItsOrder)
{
    const TimelinePins pins(at({ 1, 2, 12, 12, 25, 31, 50 }));
    EXPECT_EQ(pins.between({ 10, 20 }, 200, -kInf, kInf),
        (std::vector<Pin> { { 1, 0 }, { 2, 20 }, { 3, 20 }, { 4, 150 }, { 6, 200 } }));
    EXPECT_TRUE(TimelinePins({}).between({ 0, 60 }, 600, -kInf, kInf).empty());
}

} // namespace
