#include "Export/FakeScoreboard.h"

#include "Export/FrameDrawing.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Models/ScoringEngine.h"
#include "Templates/TemplateRegistry.h"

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
}

// However far off the frame the board is asked for, its canvas comes in at the edges it
// crossed (a number far beyond an int included), and the whole card shows.
TEST(FrameDrawing, ScoreboardCanvasStaysInsideTheFrame)
{
    FakeScoreboard scoreboard; // canvas 120 x 60, card 100 x 40 inside it
    const struct {
        const char* name;
        QPointF position;
        double userScale;
        QRect card;
    } rows[] = {
        { "default place: centre (48, 24), canvas from (0, 0)", { 0.15, 0.10 }, 1, { 10, 10, 100, 40 } },
        { "past the bottom-right corner", { 3.0, 3.0 }, 1, { 210, 190, 100, 40 } },
        { "far left", { -1e15, 0.5 }, 1, { 10, 100, 100, 40 } },
        { "far down", { 0.5, 1e15 }, 1, { 110, 190, 100, 40 } },
        { "480 x 240: centred, cut left and right", { 0.9, 0.5 }, 4, { 0, 40, 320, 160 } },
    };
    for (const auto& row : rows) {
        const auto placement = ScoreboardPlacement::make({ 320, 240 }, 320, row.position, row.userScale);
        const auto sprite = scoreboardSprite(scoreboard, FakeScoreboard::score(1), placement);
        ASSERT_TRUE(sprite) << row.name;
        EXPECT_EQ(QRect(sprite->topLeft, sprite->image.size()), row.card) << row.name;
    }
}

// A volleyball board with flags at the default place on a portrait phone video used to lose
// its left part, serving dot included: it is drawn whole, as it is in a frame wide enough.
TEST(FrameDrawing, APortraitFrameShowsTheWholeBoard)
{
    MatchConfig config;
    config.sport = SportID::volleyball;
    config.numberOfSets = 5;
    config.team1.player1 = QStringLiteral("Volley Club Étoile Rouge");
    config.team1.flag1 = QStringLiteral("FR");
    config.team2.player1 = QStringLiteral("Club Deportivo Ñuñoa");
    config.team2.flag1 = QStringLiteral("CL");
    const SportScoreState score = ScoringEngine::getInitialScore(config);
    const TemplateScoreboardRenderer renderer(*TemplateRegistry::templateFor(TemplateID::volleyArena), config, {});
    const QSizeF canvas = renderer.canvasSize(int(sets(score).size()));
    ASSERT_GT(canvas.width() / 2, 0.15 * 1080) << "the board reaches past the left edge at its default place";

    const auto portrait
        = scoreboardSprite(renderer, score, ScoreboardPlacement::make({ 1080, 1920 }, 1080, { 0.15, 0.10 }, 1));
    // The same board in a wide frame, its canvas at x = 1000 rather than 0 (same phase, so
    // the same pixels), nothing near an edge.
    const double wideCentre = 1000 + canvas.width() / 2;
    const auto whole = scoreboardSprite(
        renderer, score, ScoreboardPlacement::make({ 4000, 1920 }, 4000, { wideCentre / 4000, 0.10 }, 1));
    ASSERT_TRUE(portrait && whole);
    EXPECT_EQ(portrait->topLeft, whole->topLeft - QPoint(1000, 0));
    EXPECT_EQ(portrait->image.size(), whole->image.size());
    EXPECT_TRUE(portrait->image == whole->image);
}

} // namespace
