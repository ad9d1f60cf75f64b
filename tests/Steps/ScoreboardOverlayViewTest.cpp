/*
 * Tests of ScoreboardOverlayView, which draws the scoreboard over the video preview, lets the
 * pointer move and resize it, and writes the result into the shared state. The fixture puts a
 * match, the classic template and a 1920 by 1080 video into the state, then shows the overlay at
 * 960 by 720. The picture therefore fits at half size, with bars of 90 points above and below.
 * Each test drives the overlay with synthetic mouse events and reads back both the overlay's
 * layout and what the state holds. A gesture writes the state only when it ends.
 */
#include "EditorFixtures.h"

#include "Steps/Step4_Editor/OverlayGeometry.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"
#include "Templates/ScoreboardTemplate.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

class ScoreboardOverlayViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        state.setMatchConfig(match());
        state.setSelectedTemplate(TemplateID::classic);
        state.setVideoWidth(1920);
        state.setVideoHeight(1080);
        overlay = std::make_unique<ScoreboardOverlayView>(state);
        overlay->resize(960, 720);
        overlay->show();
        settle();
    }

    // These helpers call value() on the layout, so they hold only while a layout exists, which the
    // tests show needs a match in the state.
    QRectF board() const { return overlay->layout().value().board; }
    QPoint centre() const { return board().center().toPoint(); }
    QPoint handle() const { return overlay->layout().value().handle.center().toPoint(); }

    void press(QPoint at) { QTest::mousePress(overlay.get(), Qt::LeftButton, {}, at); }
    void move(QPoint to) { QTest::mouseMove(overlay.get(), to); }
    void release(QPoint at) { QTest::mouseRelease(overlay.get(), Qt::LeftButton, {}, at); }
    // A move with no button held, sent straight to the overlay: this is what plain hovering looks
    // like to it.
    void hover(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), overlay->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(overlay.get(), &event);
    }

    std::unique_ptr<ScoreboardOverlayView> overlay;
};

TEST_F(ScoreboardOverlayViewTest, ShowsTheScoreboardWhereTheStateSays)
{
    const auto layout = overlay->layout();
    ASSERT_TRUE(layout);
    // 960 / 1920 gives a scale of 0.5, so the picture is 540 high, and the bars are (720 - 540) /
    // 2 = 90 each.
    EXPECT_EQ(layout->videoRect, QRectF(0, 90, 960, 540));
    EXPECT_DOUBLE_EQ(layout->previewScale, 0.5);
    EXPECT_DOUBLE_EQ(layout->scale, 0.5);
    // The default stored place (0.15, 0.10) gives 0.15 * 960 = 144 across and 90 + 0.10 * 540 =
    // 144 down.
    EXPECT_EQ(layout->board.center(), QPointF(144, 144));
    // At user scale 1 the board is the template's canvas shrunk by the preview scale of 0.5.
    EXPECT_DOUBLE_EQ(layout->board.width(), layout->canvas.width() * 0.5);
    EXPECT_EQ(layout->handle.center(), layout->board.bottomRight());
    EXPECT_TRUE(overlay->image().picture()) << "the scoreboard is drawn";
}

TEST_F(ScoreboardOverlayViewTest, ShowsNothingAndTakesNoPressWithoutAMatch)
{
    state.setSelectedTemplate(std::nullopt);
    ASSERT_TRUE(overlay->layout()) << "without a template the classic one draws";
    EXPECT_EQ(overlay->layout()->scoreboard->id(), TemplateID::classic);

    state.setMatchConfig(std::nullopt);
    EXPECT_FALSE(overlay->layout());
    EXPECT_FALSE(overlay->image().picture());
    // The press lands where the board would be, so any refusal comes from having no match, not
    // from a miss.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(144, 144), overlay->mapToGlobal(QPointF(144, 144)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(overlay.get(), &event);
    EXPECT_FALSE(event.isAccepted()) << "the press goes on to what lies under the overlay";
}

TEST_F(ScoreboardOverlayViewTest, AMoveFollowsThePointerAndStoresTheClampedPosition)
{
    const QPoint from = centre();
    press(from);
    move(from + QPoint(5, 5));
    // A move of about 7 points is under the 10-point threshold.
    EXPECT_EQ(overlay->dragOffset(), QPointF()) << "less than 10 points is no drag";
    move(from + QPoint(96, -27));
    EXPECT_EQ(overlay->dragOffset(), QPointF(96, -27));
    EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10)) << "nothing stored during the drag";
    release(from + QPoint(96, -27));
    // 0.15 + 96 / 960 = 0.25 and 0.10 - 27 / 540 = 0.05; EXPECT_NEAR allows for the rounding of
    // the divisions.
    EXPECT_NEAR(state.scoreboardPosition().x(), 0.25, 1e-9);
    EXPECT_NEAR(state.scoreboardPosition().y(), 0.05, 1e-9);
    EXPECT_EQ(overlay->dragOffset(), QPointF());

    // Far past the right edge: the board stops with its edge on the picture's, and stays
    // there: the stored centre is where it shows.
    const QPoint again = centre();
    press(again);
    move(again + QPoint(5000, 0));
    EXPECT_NEAR(board().right(), 960, 1e-9);
    const QRectF stopped = board();
    release(again + QPoint(5000, 0));
    // The video rectangle starts at x 0, so the stored fraction is the shown centre over 960: the
    // clamped place is stored, not the pointer's.
    EXPECT_DOUBLE_EQ(state.scoreboardPosition().x(), stopped.center().x() / 960);
    EXPECT_EQ(board(), stopped);

    // A press and release without moving 10 points moves nothing.
    const QPointF before = state.scoreboardPosition();
    press(centre());
    // An offset of 6 by 6 is about 8.5 points, under the threshold.
    release(centre() + QPoint(6, 6));
    EXPECT_EQ(state.scoreboardPosition(), before);
}

// A volleyball board with flags on a portrait phone video: at the default place it would
// hang off the picture's left edge. It shows whole, moved in, while the stored place stays
// as it was; a drag moves it from where it shows and stops at every edge.
TEST_F(ScoreboardOverlayViewTest, TheBoardStaysInsideAPortraitPictureAndADragStopsAtItsEdges)
{
    MatchConfig config = match();
    config.sport = SportID::volleyball;
    config.team1.player1 = QStringLiteral("Volley Club Étoile Rouge");
    config.team1.flag1 = QStringLiteral("FR");
    config.team2.player1 = QStringLiteral("Club Deportivo Ñuñoa");
    config.team2.flag1 = QStringLiteral("CL");
    state.setMatchConfig(config);
    state.setSelectedTemplate(TemplateID::volleyArena);
    state.setVideoWidth(1080);
    state.setVideoHeight(1920);
    const auto layout = overlay->layout();
    ASSERT_TRUE(layout);
    const QRectF r = layout->videoRect;
    // 720 / 1920 gives a scale of 0.375, so the picture is 1080 * 0.375 = 405 wide and is centred
    // at (960 - 405) / 2 = 277.5.
    ASSERT_EQ(r, QRectF(277.5, 0, 405, 720));
    // Widened by a tiny margin so that floating-point rounding at the edges does not make
    // contains() fail.
    const QRectF within = r.adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
    // Computes the left edge that the stored x of 0.15 would give, to prove this case really needs
    // the clamp.
    ASSERT_LT(r.left() + 0.15 * r.width() - layout->board.width() / 2, r.left()) << "the stored place hangs off";

    EXPECT_NEAR(board().left(), r.left(), 1e-9);
    EXPECT_TRUE(within.contains(board()));
    EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10));
    // The whole card is drawn: the picture is as wide as the canvas without its margins.
    const auto& picture = overlay->image().picture();
    ASSERT_TRUE(picture);
    EXPECT_GE(picture->topLeft.x(), 0);
    // The minus 1 allows for a pixel lost to rounding.
    EXPECT_GE(picture->image.width(), (layout->canvas.width() - 20) * layout->scale - 1);

    // At once from where it shows: 30 points right are 30 points right.
    const QRectF before = board();
    QPoint from = centre();
    press(from);
    move(from + QPoint(30, 0));
    // The board moves exactly with the pointer from its shown place, with no jump to the stored
    // place first.
    EXPECT_NEAR(board().left(), before.left() + 30, 1e-9);
    const QRectF moved = board();
    release(from + QPoint(30, 0));
    EXPECT_EQ(board(), moved) << "what the move stored is what showed";

    const struct {
        const char* name;
        QPoint by;
        // A pointer to a QRectF getter fits this std::function and is called with the rectangle as
        // its object.
        std::function<double(const QRectF&)> edge;
    } edges[] = {
        { "left", { -5000, 0 }, &QRectF::left },
        { "right", { 5000, 0 }, &QRectF::right },
        { "top", { 0, -5000 }, &QRectF::top },
        { "bottom", { 0, 5000 }, &QRectF::bottom },
    };
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.name);
        from = centre();
        press(from);
        move(from + edge.by);
        const QRectF stopped = board();
        EXPECT_NEAR(edge.edge(stopped), edge.edge(r), 1e-9);
        EXPECT_TRUE(within.contains(stopped));
        release(from + edge.by);
        // Release stores the clamped place, so the board does not jump when the drag ends.
        EXPECT_EQ(board(), stopped);
    }
}

TEST_F(ScoreboardOverlayViewTest, TheHandleResizesAboutTheCentreAndADoubleClickResets)
{
    // Hovering over the board shows the handle, which a resize press needs.
    hover(centre());
    EXPECT_TRUE(overlay->isHovering());
    // The board's width at user scale 1, which the resize is measured against.
    const double base = overlay->layout()->canvas.width() * 0.5;
    const QPoint from = handle();
    const QPointF centreBefore = board().center();
    press(from);
    move(from + QPoint(40, 20));
    EXPECT_TRUE(overlay->isResizing());
    // After a move of 40 right and 20 down, the expected scale is 1 plus 30 points over that base
    // width.
    EXPECT_NEAR(state.scoreboardUserScale(), 1 + 30 / base, 1e-9);
    // The pointer leaves the board: outline and handle stay until the drag ends.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(overlay.get(), &leave);
    EXPECT_TRUE(overlay->isResizing());
    move(from + QPoint(-600, -600));
    // Dragging far up and left stops the scale at its lower bound of 0.3.
    EXPECT_DOUBLE_EQ(state.scoreboardUserScale(), 0.3);
    EXPECT_EQ(board().center(), centreBefore) << "the centre stays";
    move(from + QPoint(3000, 3000));
    // Dragging far down and right stops it at its upper bound of 5.
    EXPECT_DOUBLE_EQ(state.scoreboardUserScale(), 5.0);
    // Grown past the picture's top-left corner: moved in from both edges.
    EXPECT_NEAR(board().left(), 0, 1e-9);
    EXPECT_NEAR(board().top(), 90, 1e-9);
    release(QPoint(5, 5));
    EXPECT_FALSE(overlay->isResizing());
    EXPECT_FALSE(overlay->isHovering()) << "released away from the board";
    // A resize stores only the scale; the place stays the default even though the board was shown
    // pushed in.
    EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10));

    QTest::mouseDClick(overlay.get(), Qt::LeftButton, {}, centre());
    EXPECT_EQ(state.scoreboardUserScale(), 1.0);
    EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10));
    EXPECT_EQ(board().center(), centreBefore);
}

TEST_F(ScoreboardOverlayViewTest, TheHandleTakesNoPressWhileHidden)
{
    // Not hovering: the handle is not shown, and a press on its place away from the board
    // is nobody's.
    const QPoint outside = handle() + QPoint(5, 5);
    // The point must be off the board, so only the hidden handle could take the press.
    ASSERT_FALSE(board().contains(outside));
    press(outside);
    move(outside + QPoint(40, 40));
    release(outside + QPoint(40, 40));
    EXPECT_EQ(state.scoreboardUserScale(), 1.0);
}

TEST_F(ScoreboardOverlayViewTest, ACancelledDragStoresNothingAndStartsOver)
{
    // Runs one drag and cancels it by the given means. It then checks that a release after the
    // cancel stores nothing and that a new press starts a fresh drag from zero offset. That second
    // drag is itself ended by a lost grab, so the next case starts from the default place.
    const auto cancelBy = [this](const char* how, const std::function<void()>& cancel) {
        SCOPED_TRACE(how);
        const QPoint from = centre();
        press(from);
        move(from + QPoint(60, 40));
        ASSERT_EQ(overlay->dragOffset(), QPointF(60, 40));
        cancel();
        EXPECT_EQ(overlay->dragOffset(), QPointF());
        EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10));
        // The next press starts a drag of its own.
        release(from + QPoint(60, 40));
        EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10));
        press(centre());
        move(centre() + QPoint(0, 20));
        EXPECT_EQ(overlay->dragOffset(), QPointF(0, 20));
        QEvent ungrab(QEvent::UngrabMouse);
        QCoreApplication::sendEvent(overlay.get(), &ungrab);
        release(centre());
        EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10));
    };
    cancelBy("a lost grab", [this] {
        QEvent ungrab(QEvent::UngrabMouse);
        QCoreApplication::sendEvent(overlay.get(), &ungrab);
    });
    cancelBy("hidden", [this] {
        overlay->hide();
        overlay->show();
    });
    cancelBy("a popup took the release", [this] {
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        // Opening the popup takes the pointer grab away from the overlay while its button is down;
        // settle lets the menu open before it is closed.
        menu.popup(overlay->mapToGlobal(QPoint(400, 400)));
        settle();
        menu.close();
        // The pointer comes back with no button down.
        hover(centre() + QPoint(70, 40));
    });

    // A resize cancelled keeps the scale it reached and ends.
    hover(centre());
    // The handle takes a press only once hovering has shown it.
    press(handle());
    move(handle() + QPoint(40, 40));
    EXPECT_TRUE(overlay->isResizing());
    QEvent ungrab(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(overlay.get(), &ungrab);
    // The lost grab ends the resize; the scale it reached stays in the state.
    EXPECT_FALSE(overlay->isResizing());
    release(handle());
}

TEST_F(ScoreboardOverlayViewTest, NeverStoresANonNumber)
{
    // A preview of no size (before its first layout, or squeezed away).
    overlay->resize(0, 0);
    settle();
    const auto layout = overlay->layout();
    ASSERT_TRUE(layout);
    const QPoint at = layout->board.center().toPoint();
    press(at);
    move(at + QPoint(50, 50));
    release(at + QPoint(50, 50));
    EXPECT_EQ(state.scoreboardPosition(), QPointF(0.15, 0.10));
    hover(at);
    press(layout->handle.center().toPoint());
    move(layout->handle.center().toPoint() + QPoint(50, 50));
    release(layout->handle.center().toPoint() + QPoint(50, 50));
    // The resize, likewise, leaves the scale at 1 rather than storing a non-finite value.
    EXPECT_EQ(state.scoreboardUserScale(), 1.0);
    EXPECT_TRUE(std::isfinite(state.scoreboardPosition().x()) && std::isfinite(state.scoreboardPosition().y()));
}

TEST_F(ScoreboardOverlayViewTest, AnAbsurdScaleDrawsNoLargerThanThePreview)
{
    for (const double scale : { 1e6, 1e300 }) {
        state.setScoreboardUserScale(scale);
        const auto& picture = overlay->image().picture();
        // At these scales there may be no picture; when there is one, it is no larger than the 960
        // by 540 picture area.
        if (picture) {
            EXPECT_LE(picture->image.width(), 960);
            EXPECT_LE(picture->image.height(), 540);
        }
        EXPECT_LE(overlay->layout()->board.width(), 4 * 960 + 1);
    }
    // The next resize starts from it and comes back into the range.
    hover(centre());
    state.setScoreboardUserScale(7.0);
    // Hovers again after the scale changes, so the hover state and the handle belong to the new
    // layout.
    hover(centre());
    press(handle());
    move(handle() + QPoint(10, 10));
    release(handle() + QPoint(10, 10));
    // A 10-point resize that starts from 7 lands on the upper bound of 5, not above it.
    EXPECT_DOUBLE_EQ(state.scoreboardUserScale(), 5.0);
}

} // namespace
