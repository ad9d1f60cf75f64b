#include "Export/FakeScoreboard.h"
#include "Platform/HandWrittenPng.h"

#include "Export/FrameDrawing.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Models/ScoringEngine.h"
#include "Templates/TemplateRegistry.h"

#include <QTemporaryDir>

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

// Watermarks and logos in every kind of PNG come out in the one format frames are drawn in,
// in the colour they hold, also when they are read smaller than they are (a 1-bit palette
// picture used to come out a grey checkerboard).
TEST(FrameDrawing, WatermarksAndLogosOfEveryKindOfPngKeepTheirColour)
{
    using namespace HandWrittenPng;
    const QByteArray black(3, '\0');
    const auto repeat = [](const QByteArray& bytes, int times) { return bytes.repeated(times); };
    const struct {
        const char* name;
        int bitDepth;
        ColourType type;
        QByteArray row; // 200 pixels
        QByteArray palette, alphas;
        QColor colour;
    } rows[] = {
        { "1-bit palette of one colour", 1, palette, QByteArray(25, '\0'), QByteArray("\xff\x00\xff", 3), {},
            QColor(255, 0, 255) },
        { "2-bit palette", 2, palette, QByteArray(50, '\xff'), repeat(black, 3) + QByteArray("\xff\x80\x00", 3), {},
            QColor(255, 128, 0) },
        { "4-bit palette with a transparent entry", 4, palette, QByteArray(100, '\x55'),
            repeat(black, 5) + QByteArray("\x00\x80\x80", 3) + repeat(black, 10),
            QByteArray("\x00\xff\xff\xff\xff\xff", 6), QColor(0, 128, 128) },
        { "8-bit palette", 8, palette, QByteArray(200, '\x07'), repeat(black, 7) + "\x28\xc8\x50", {},
            QColor(40, 200, 80) },
        { "grey with alpha", 8, greyAlpha, repeat("\xc8\xff", 200), {}, {}, QColor(200, 200, 200) },
        { "16 bits a channel", 16, rgb, repeat(QByteArray("\x40\x40\x80\x80\xc0\xc0", 6), 200), {}, {},
            QColor(64, 128, 192) },
        { "grey with alpha, 16 bits", 16, greyAlpha, repeat("\x60\x60\xff\xff", 200), {}, {}, QColor(96, 96, 96) },
    };
    const auto near = [](const QColor& actual, const QColor& expected) {
        return std::abs(actual.red() - expected.red()) <= 3 && std::abs(actual.green() - expected.green()) <= 3
            && std::abs(actual.blue() - expected.blue()) <= 3 && actual.alpha() == 255;
    };
    QTemporaryDir dir;
    const QSize frame(320, 240); // a watermark box of 29 pixels: read smaller than it is
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QString::fromLatin1(row.name) + QStringLiteral(".png"));
        ASSERT_TRUE(write(file, { 200, 100 }, row.bitDepth, row.type, row.row, row.palette, row.alphas));

        const QImage watermark = loadWatermark(file, frame);
        EXPECT_EQ(watermark.format(), QImage::Format_ARGB32_Premultiplied);
        const auto sprite = watermarkSprite(watermark, WatermarkCorner::topLeft, frame);
        ASSERT_TRUE(sprite);
        const QColor drawn = sprite->image.pixelColor(sprite->image.width() / 2, sprite->image.height() / 2);
        EXPECT_TRUE(near(drawn, row.colour)) << drawn.name(QColor::HexArgb).toStdString();

        const QImage logo = loadLogo(file, 40);
        EXPECT_EQ(logo.size(), QSize(80, 40));
        EXPECT_EQ(logo.format(), QImage::Format_ARGB32_Premultiplied);
        const QColor shown = logo.pixelColor(40, 20);
        EXPECT_TRUE(near(shown, row.colour)) << shown.name(QColor::HexArgb).toStdString();
    }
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
