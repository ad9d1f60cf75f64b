#include "Models/BoardPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(BoardPlacement, UserScaleIsFiniteAndWithinItsRange)
{
    const struct {
        const char* name;
        double stored, drawn;
    } rows[] = {
        { "as stored", 1.5, 1.5 },
        { "the largest a resize stores", 5.0, 5.0 },
        { "beyond it, from a hand-made document", 1e6, 5.0 },
        { "below 0.1", 0.05, 0.1 },
        { "zero", 0.0, 0.1 },
        { "negative", -2.0, 0.1 },
        { "not a number", kNaN, 1.0 },
        { "infinite", kInf, 1.0 },
        { "minus infinity", -kInf, 1.0 },
    };
    for (const auto& row : rows)
        EXPECT_EQ(BoardPlacement::userScale(row.stored), row.drawn) << row.name;
}

TEST(BoardPlacement, APositionThatIsNoNumberIsTheDefault)
{
    EXPECT_EQ(BoardPlacement::kDefaultPosition, QPointF(0.15, 0.10));
    EXPECT_EQ(BoardPlacement::position({ 0.5, 0.25 }), QPointF(0.5, 0.25));
    // Far off, but numbers: kept, and nothing of the board shows.
    EXPECT_EQ(BoardPlacement::position({ -1e15, 3 }), QPointF(-1e15, 3));
    EXPECT_EQ(BoardPlacement::position({ kNaN, 0.5 }), BoardPlacement::kDefaultPosition);
    EXPECT_EQ(BoardPlacement::position({ 0.5, kInf }), BoardPlacement::kDefaultPosition);
}

} // namespace
