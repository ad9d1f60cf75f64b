/*
 * Checks how OverlayCompositor::buildLayerTree turns score markers into a scoreboard layer whose
 * pictures switch at key times given as fractions of the video's duration. Every test goes through
 * the fixture's build(), which uses a 1920 x 1080 output, the classic template and a three-set
 * tennis match, and varies only the markers, the duration and the preview size. The position is
 * scaled per axis by output over preview: 1920 / 480 and 1080 / 270 both give 4, so (10, 20) lands
 * at (40, 80).
 */
#include "Export/OverlayCompositor.h"
#include "Models/ScoringEngine.h"
#include "Templates/ScoreboardLayout.h"
#include "Templates/TemplateRegistry.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>

namespace {

MatchConfig tennisMatch()
{
    MatchConfig config;
    config.sport = SportID::tennis;
    config.numberOfSets = 3;
    config.team1.player1 = QStringLiteral("Ana");
    config.team2.player1 = QStringLiteral("Bea");
    return config;
}

Marker gamesMarker(double time, qint64 games)
{
    ScoreState score;
    // Team 1's games go in the first of three sets, matching numberOfSets in tennisMatch(), so
    // markers with different game counts draw different pictures.
    score.sets = { SetScore { games, 0, std::nullopt }, SetScore {}, SetScore {} };
    return { QUuid::createUuid(), time, score, std::nullopt };
}

class OverlayCompositorTest : public ::testing::Test {
protected:
    OverlayCompositor::LayerTree build(const std::vector<Marker>& markers, double duration,
        QSizeF preview = { 480, 270 }, QPointF position = { 10, 20 })
    {
        // The initial score comes from the same config the markers are scored against, so the
        // first picture shows that score.
        return OverlayCompositor::buildLayerTree({ 1920, 1080 }, markers, ScoringEngine::getInitialScore(m_config),
            m_config, *TemplateRegistry::templateFor(TemplateID::classic), position, preview, duration);
    }
    MatchConfig m_config = tennisMatch();
};

TEST_F(OverlayCompositorTest, WithoutMarkersTheInitialScoreStays)
{
    const auto tree = build({}, 40);
    EXPECT_EQ(tree.videoLayer.frame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(tree.compositionLayer.frame, QRectF(0, 0, 1920, 1080));
    EXPECT_TRUE(tree.compositionLayer.geometryFlipped);
    const auto& layer = tree.compositionLayer.scoreboard;
    ASSERT_EQ(layer.images.size(), 1u);
    EXPECT_TRUE(layer.keyTimes.empty());
    // The picture's size comes from the two-row layout 48, 34, 58, whatever the template.
    const ScoreboardLayout layout(48, 34, 58, m_config);
    // Each layout dimension plus 24 is floored to whole pixels; the assertions below compare
    // against this exact size.
    const QSize size(int(std::floor(layout.totalW(3) + 24)), int(std::floor(layout.totalH() + 24)));
    EXPECT_EQ(layer.images[0].size(), size);
    EXPECT_EQ(layer.frame, QRectF(QPointF(40, 80), QSizeF(size))); // position times 4
    EXPECT_EQ(layer.imageAt(25), layer.images[0]);
}

TEST_F(OverlayCompositorTest, MarkersSwitchThePictureAtTheirKeyTimes)
{
    // Out of order; one starts after the video's end.
    const auto tree = build({ gamesMarker(20, 2), gamesMarker(10, 1), gamesMarker(50, 3) }, 40);
    const auto& layer = tree.compositionLayer.scoreboard;
    ASSERT_EQ(layer.images.size(), 4u);
    // Markers are sorted by time and divided by the 40-second duration: 10 / 40 = 0.25, 20 / 40 =
    // 0.5, 50 / 40 = 1.25, after 0 for the initial picture.
    EXPECT_EQ(layer.keyTimes, (std::vector<double> { 0, 0.25, 0.5, 1.25 }));
    EXPECT_NE(layer.images[1], layer.images[2]);
    EXPECT_EQ(layer.imageAt(5), layer.images[0]);
    EXPECT_EQ(layer.imageAt(10), layer.images[1]);
    EXPECT_EQ(layer.imageAt(19.9), layer.images[1]);
    EXPECT_EQ(layer.imageAt(30), layer.images[2]);
    EXPECT_EQ(layer.imageAt(45), layer.images[2]); // the key time past the end is never reached
}

TEST_F(OverlayCompositorTest, ZeroDurationOrPreviewSize)
{
    // With zero duration the marker still gets a picture, but there are no key times, so the
    // initial picture shows at every time.
    const auto still = build({ gamesMarker(10, 1) }, 0);
    EXPECT_EQ(still.compositionLayer.scoreboard.images.size(), 2u);
    EXPECT_TRUE(still.compositionLayer.scoreboard.keyTimes.empty());
    EXPECT_EQ(still.compositionLayer.scoreboard.imageAt(20), still.compositionLayer.scoreboard.images[0]);

    // A preview width of 0 leaves x unscaled at 10, while y is still scaled by 1080 / 270 = 4.
    const auto unscaled = build({}, 40, { 0, 270 });
    EXPECT_EQ(unscaled.compositionLayer.scoreboard.frame.topLeft(), QPointF(10, 80));
}

} // namespace
