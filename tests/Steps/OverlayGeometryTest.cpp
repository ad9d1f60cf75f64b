/*
 * Checks the pure functions that place the scoreboard over the video preview, each against a table
 * of rows with a name for SCOPED_TRACE. The functions fit the video into the area and give the
 * preview scale, show a stored normalized position plus a drag offset, turn a finished move or
 * resize back into stored values, and give the scale at which the board is drawn. Results that
 * come out of range are clamped. Inputs that are NaN, infinite or empty either fall back to
 * defaults or give no stored value at all.
 */
#include "Steps/Step4_Editor/OverlayGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace OverlayGeometry;

namespace {

// NaN and infinity stand for values read from damaged documents or produced by broken drags.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares each edge on its own, so a failure names the coordinate that differs.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_DOUBLE_EQ(actual.x(), expected.x());
    EXPECT_DOUBLE_EQ(actual.y(), expected.y());
    EXPECT_DOUBLE_EQ(actual.width(), expected.width());
    EXPECT_DOUBLE_EQ(actual.height(), expected.height());
}

TEST(OverlayGeometry, DisplayRectAndPreviewScale)
{
    const struct {
        const char* name;
        qint64 width, height;
        QSizeF area;
        QRectF rect;
        double scale;
    } rows[] = {
        { "landscape fills the width", 1920, 1080, { 960, 720 }, { 0, 90, 960, 540 }, 0.5 },
        { "portrait fills the height", 1080, 1920, { 960, 720 }, { 277.5, 0, 405, 720 }, 0.375 },
        { "equal ratios fill both", 1600, 1200, { 800, 600 }, { 0, 0, 800, 600 }, 0.5 },
        { "size unknown: whole area, height over 1080", 0, 0, { 800, 600 }, { 0, 0, 800, 600 }, 600.0 / 1080 },
        { "only the width counts for the scale", 1920, 0, { 800, 600 }, { 0, 0, 800, 600 }, 800.0 / 1920 },
        { "empty area", 1920, 1080, { 0, 0 }, { 0, 0, 0, 0 }, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRectF rect = videoDisplayRect(row.area, row.width, row.height);
        expectRect(rect, row.rect);
        EXPECT_DOUBLE_EQ(previewScale(rect, row.width), row.scale);
    }
}

// The board is kept inside the picture as the export keeps it inside the frame; a board of
// no size is its centre alone.
TEST(OverlayGeometry, DisplayPositionFollowsTheDragInsideTheVideo)
{
    // The video rectangle 960×540 at y 90 is what a 1920×1080 video gives in a 960×720 area.
    const QRectF r(0, 90, 960, 540);
    const QSizeF point(0, 0), board(200, 60);
    const struct {
        const char* name;
        QPointF position;
        QSizeF size;
        QPointF offset, expected;
    } rows[] = {
        { "default position", { 0.15, 0.10 }, point, {}, { 144, 144 } },
        { "with the drag", { 0.15, 0.10 }, point, { 96, -27 }, { 240, 117 } },
        { "stops at the right edge", { 0.15, 0.10 }, point, { 10000, 0 }, { 960, 144 } },
        { "stops at the top edge", { 0.15, 0.10 }, point, { 0, -1000 }, { 144, 90 } },
        { "a stored position outside the picture shows at its edge", { 1.7, -0.4 }, point, {}, { 960, 90 } },
        { "a position that is no number shows at the default", { kNaN, 0.5 }, point, {}, { 144, 144 } },
        { "a board inside the picture", { 0.15, 0.10 }, board, {}, { 144, 144 } },
        { "its drag stops with its edge on the picture's", { 0.15, 0.10 }, board, { 96, -27 }, { 240, 120 } },
        { "far right", { 0.15, 0.10 }, board, { 10000, 0 }, { 860, 144 } },
        { "far up and left", { 0.15, 0.10 }, board, { -1000, -1000 }, { 100, 120 } },
        { "stored off the bottom-right", { 1.7, 1.4 }, board, {}, { 860, 600 } },
        { "stored hanging off the left", { 0.05, 0.5 }, board, {}, { 100, 360 } },
        // The drag moves the board from where it shows, not from where it is stored.
        { "which a drag moves at once", { 0.05, 0.5 }, board, { 20, 0 }, { 120, 360 } },
        { "wider than the picture: centred", { 0.15, 0.10 }, { 1200, 60 }, { 30, 0 }, { 480, 144 } },
        { "taller than the picture: centred", { 0.15, 0.10 }, { 200, 600 }, {}, { 144, 360 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QPointF p = displayPosition(r, row.position, row.size, row.offset);
        EXPECT_DOUBLE_EQ(p.x(), row.expected.x());
        EXPECT_DOUBLE_EQ(p.y(), row.expected.y());
    }
}

// What a move stores is where the board shows at its end, within 0.02 to 0.98.
TEST(OverlayGeometry, MoveStoresTheClampedPositionAndNeverANonNumber)
{
    // Every row starts from the stored position (0.15, 0.10) in this rectangle.
    const QRectF r(0, 90, 960, 540);
    const QSizeF point(0, 0), board(200, 60);
    const struct {
        const char* name;
        QRectF rect;
        QSizeF size;
        QPointF translation;
        std::optional<QPointF> stored;
    } rows[] = {
        { "a move", r, point, { 96, -27 }, QPointF(0.25, 0.05) },
        { "far beyond the right edge", r, point, { 10000, 0 }, QPointF(0.98, 0.10) },
        { "beyond the top-left corner", r, point, { -10000, -10000 }, QPointF(0.02, 0.02) },
        { "a board against the top edge", r, board, { 96, -27 }, QPointF(0.25, 30.0 / 540) },
        { "a board far beyond the right edge", r, board, { 10000, 0 }, QPointF(860.0 / 960, 0.10) },
        { "a board beyond the top-left corner", r, board, { -10000, -10000 }, QPointF(100.0 / 960, 30.0 / 540) },
        { "a video rectangle without width", QRectF(0, 0, 0, 540), point, { 10, 10 }, std::nullopt },
        { "a video rectangle without height", QRectF(0, 0, 960, 0), point, { 10, 10 }, std::nullopt },
        { "a translation that is no number", r, board, { kNaN, 0 }, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto stored = movedPosition(row.rect, QPointF(0.15, 0.10), row.size, row.translation);
        ASSERT_EQ(stored.has_value(), row.stored.has_value());
        if (stored) {
            EXPECT_NEAR(stored->x(), row.stored->x(), 1e-12);
            EXPECT_NEAR(stored->y(), row.stored->y(), 1e-12);
        }
    }
}

TEST(OverlayGeometry, ResizeFollowsTheMeanTranslationWithinItsRange)
{
    // A canvas 400 wide at preview scale 0.5: 200 points wide at scale 1.
    const struct {
        const char* name;
        double base, start;
        QPointF translation;
        std::optional<double> stored;
    } rows[] = {
        { "grows by the mean of both translations", 200, 1.0, { 40, 20 }, 1.15 },
        { "shrinks to no less than 0.3", 200, 1.0, { -300, -300 }, 0.3 },
        { "grows to no more than 5", 200, 1.0, { 1000, 1000 }, 5.0 },
        { "a scale beyond the range comes back into it", 200, 7.0, { 10, 10 }, 5.0 },
        { "from a small start", 200, 0.5, { 20, 0 }, 0.55 },
        { "no base width", 0, 1.0, { 40, 20 }, std::nullopt },
        { "a base that is no number", kNaN, 1.0, { 40, 20 }, std::nullopt },
        { "an infinite base", kInf, 1.0, { 40, 20 }, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto stored = resizedScale(row.base, row.start, row.translation);
        ASSERT_EQ(stored.has_value(), row.stored.has_value());
        if (stored) {
            EXPECT_NEAR(*stored, *row.stored, 1e-12);
        }
    }
}

TEST(OverlayGeometry, ShownScaleIsTheExportsAndStaysBounded)
{
    const QSizeF canvas(400, 100);
    const QSizeF area(960, 720);
    const struct {
        const char* name;
        double previewScale, userScale, expected;
    } rows[] = {
        { "preview scale times the user's", 0.5, 1.0, 0.5 },
        { "the largest scale a resize stores", 0.5, 5.0, 2.5 },
        { "below 0.1 counts as 0.1, as in the export", 0.5, 0.05, 0.05 },
        { "no number counts as 1, as in the export", 0.5, kNaN, 0.5 },
        { "beyond 5, from a hand-made document, as the export draws it", 0.5, 1e6, 2.5 },
        { "an infinite one counts as 1", 0.5, kInf, 0.5 },
        { "a board past four areas wide stops there", 4.0, 5.0, 4 * 960.0 / 400 },
        { "no preview", 0, 1.0, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(shownScale(row.previewScale, row.userScale, canvas, area), row.expected, 1e-12);
    }
    // A canvas of no size gives a shown scale of 0.
    EXPECT_EQ(shownScale(0.5, 1.0, QSizeF(0, 0), area), 0);
}

TEST(OverlayGeometry, ClampNormKeepsStoredPositionsInside)
{
    const struct {
        QPointF in, out;
    } rows[] = {
        { { 0.5, 0.5 }, { 0.5, 0.5 } },
        { { 0.01, 0.99 }, { 0.02, 0.98 } },
        { { -3, 4 }, { 0.02, 0.98 } },
        { { 0.02, 0.98 }, { 0.02, 0.98 } },
    };
    for (const auto& row : rows) {
        // Exact comparison holds because the bounds 0.02 and 0.98 are returned as they are, and
        // values inside pass unchanged.
        EXPECT_EQ(clampNorm(row.in).x(), row.out.x());
        EXPECT_EQ(clampNorm(row.in).y(), row.out.y());
    }
}

} // namespace
