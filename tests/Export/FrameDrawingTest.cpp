#include "Export/FakeScoreboard.h"

#include "Export/FrameDrawing.h"

#include <gtest/gtest.h>

using namespace FrameDrawing;

namespace {

void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

TEST(FrameDrawing, WatermarkKeepsItsAspectInsideItsBox)
{
    struct Case {
        QSize image;
        WatermarkCorner corner;
        QRectF expected;
    };
    const QSize frame(1920, 1080); // box side 129.6
    const Case cases[] = {
        { { 100, 100 }, WatermarkCorner::bottomRight, { 1770.4, 930.4, 129.6, 129.6 } },
        { { 400, 200 }, WatermarkCorner::topLeft, { 20, 20, 129.6, 64.8 } },
        { { 200, 400 }, WatermarkCorner::topRight, { 1920 - 64.8 - 20, 20, 64.8, 129.6 } },
        { { 400, 200 }, WatermarkCorner::bottomLeft, { 20, 1080 - 64.8 - 20, 129.6, 64.8 } },
    };
    for (const Case& c : cases)
        expectRect(watermarkRect(c.image, c.corner, frame), c.expected, rawValue(c.corner).toUtf8().constData());
}

TEST(FrameDrawing, PicturesFitWithBarsUnlessTheAspectsNearlyMatch)
{
    struct Case {
        QSizeF source, frame;
        QRectF expected;
    };
    const Case cases[] = {
        { { 1920, 1080 }, { 1080, 1920 }, { 0, 656.25, 1080, 607.5 } },
        { { 1440, 1080 }, { 1920, 1080 }, { 240, 0, 1440, 1080 } },
        { { 1916, 1080 }, { 1920, 1080 }, { 0, 0, 1920, 1080 } }, // stretched, no thin bars
        { { 1920, 1080 }, { 3840, 2160 }, { 0, 0, 3840, 2160 } },
    };
    for (const Case& c : cases)
        expectRect(fitRect(c.source, c.frame), c.expected, "fit");
    // On whole even pixels for the encoder.
    EXPECT_EQ(fitRectEven({ 1920, 1080 }, { 1080, 1920 }), QRect(0, 656, 1080, 608));
    EXPECT_EQ(fitRectEven({ 1440, 1080 }, { 1920, 1080 }), QRect(240, 0, 1440, 1080));
    EXPECT_EQ(fitRectEven({ 321, 181 }, { 320, 180 }), QRect(0, 0, 320, 180));
}

TEST(FrameDrawing, ScoreboardScaleFollowsTheOutputWidth)
{
    struct Case {
        QSize frame;
        double sourceWidth, userScale, scale;
    };
    const Case cases[] = {
        { { 1920, 1080 }, 1920, 1.0, 1.0 },
        { { 3840, 2160 }, 1920, 1.0, 2.0 },
        { { 1920, 1080 }, 1920, 0.05, 0.1 }, // at least 0.1
        { { 1920, 1080 }, 1920, std::nan(""), 1.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScoreboardPlacement::make(c.frame, c.sourceWidth, { 0.15, 0.10 }, c.userScale).scale, c.scale);
}

TEST(FrameDrawing, ScoreboardCanvasIsCentredOnThePosition)
{
    FakeScoreboard scoreboard; // canvas 120 x 60, card 100 x 40 inside it
    struct Case {
        QSize frame;
        double sourceWidth;
        QRect card;
    };
    const Case cases[] = {
        { { 1920, 1080 }, 1920, { 288 - 50, 108 - 20, 100, 40 } }, // centre (288, 108)
        { { 3840, 2160 }, 1920, { 576 - 100, 216 - 40, 200, 80 } }, // centre (576, 216), twice as large
    };
    for (const Case& c : cases) {
        const auto placement = ScoreboardPlacement::make(c.frame, c.sourceWidth, { 0.15, 0.10 }, 1.0);
        const auto sprite = scoreboardSprite(scoreboard, FakeScoreboard::score(1), placement);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(QRect(sprite->topLeft, sprite->image.size()), c.card);
        EXPECT_EQ(sprite->image.pixelColor(5, 5), FakeScoreboard::colourFor(1));
    }
    // Nothing inside the frame: no picture, and nothing drawn, however far off it lies.
    for (const QPointF position : { QPointF(3.0, 3.0), QPointF(-1e15, 0.5), QPointF(0.5, 1e15) }) {
        const auto outside = ScoreboardPlacement::make({ 320, 240 }, 320, position, 1.0);
        EXPECT_FALSE(scoreboardSprite(scoreboard, FakeScoreboard::score(1), outside)) << position.x();
    }
    EXPECT_EQ(scoreboard.draws, 2); // the two boards inside the frame above
}

} // namespace
