/*
 * Checks the three static helpers of BoardPlacement against tables of named rows. userScale turns
 * a stored scale into the scale that is drawn. position keeps a finite point and falls back to
 * kDefaultPosition otherwise. keptInside moves a board's centre so that its canvas fits inside a
 * frame. Each row's name is streamed into its expectation, so a failure points to its row.
 */
#include "Models/BoardPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Non-finite inputs, used to check that every helper still returns a finite value for them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Finite values are clamped into 0.1..5, so 1e6 draws at 5, and 0, -2 or 0.05 draw at 0.1. NaN and
// both infinities draw at 1, not at either bound.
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

// The board's canvas stays inside the frame, moved in from the edge it would cross; on an
// axis where it is larger than the frame it is centred.
TEST(BoardPlacement, TheBoardIsKeptInsideTheFrame)
{
    // `shown` starts at x 277.5. For a 128-wide board its left limit is 277.5 + 64 = 341.5, and
    // for a 36-high board its bottom limit is 720 - 18 = 702.
    const QRectF portrait(0, 0, 1080, 1920), small(0, 0, 640, 360), shown(277.5, 0, 405, 720);
    const struct {
        const char* name;
        QRectF frame;
        QPointF centre;
        QSizeF board;
        QPointF expected;
    } rows[] = {
        { "inside: where asked", portrait, { 540, 960 }, { 420, 97 }, { 540, 960 } },
        { "default place on a portrait frame", portrait, { 162, 192 }, { 420, 97 }, { 210, 192 } },
        { "default place on a small frame", small, { 96, 36 }, { 510, 97 }, { 255, 48.5 } },
        { "touching the left edge: where asked", small, { 255, 180 }, { 510, 97 }, { 255, 180 } },
        { "the bottom-right corner", small, { 640, 360 }, { 200, 60 }, { 540, 330 } },
        { "past the top-left corner", small, { -50, -50 }, { 200, 60 }, { 100, 30 } },
        { "in a frame that does not start at 0", shown, { 280, 710 }, { 128, 36 }, { 341.5, 702 } },
        { "wider than the frame: centred across", small, { 96, 100 }, { 700, 60 }, { 320, 100 } },
        { "as wide as the frame: centred across", small, { 96, 100 }, { 640, 60 }, { 320, 100 } },
        { "taller than the frame: centred down", small, { 96, 300 }, { 200, 400 }, { 100, 180 } },
        { "larger both ways: on the frame's centre", small, { 0, 0 }, { 2000, 900 }, { 320, 180 } },
        { "far off, a number beyond any int", small, { -1e15, 1e300 }, { 200, 60 }, { 100, 330 } },
        { "infinitely far", small, { kInf, -kInf }, { 200, 60 }, { 540, 30 } },
        { "a centre that is no number", small, { kNaN, 100 }, { 200, 60 }, { 320, 100 } },
        { "a board of no size: the centre itself, inside", small, { 700, -5 }, { 0, 0 }, { 640, 0 } },
    };
    // Limits lie half the board in from each edge. A 200x60 board on the 640x360 frame stays
    // within x 100..540 and y 30..330, so (640, 360) becomes (540, 330) and an infinite coordinate
    // goes to the far limit. A NaN x takes the frame's centre, 320.
    for (const auto& row : rows) {
        const QPointF kept = BoardPlacement::keptInside(row.centre, row.board, row.frame);
        EXPECT_DOUBLE_EQ(kept.x(), row.expected.x()) << row.name;
        EXPECT_DOUBLE_EQ(kept.y(), row.expected.y()) << row.name;
    }
}

} // namespace
