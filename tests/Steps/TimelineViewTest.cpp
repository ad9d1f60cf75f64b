/*
 * Widget tests of TimelineView and its TimelineTrackView. They cover the header labels and zoom
 * buttons, the trim row, and presses and drags on the track that seek, select and move markers'
 * pins, and drag the trim handles. The fixture gives a 60 s video and a timeline 624 points wide
 * whose track is 600 points, so at zoom 1 each point is 0.1 s. Seeks go through a callback that
 * records them and moves the playhead, so tests can check both what was asked for and the state
 * that follows. Cancelled gestures must leave no drag state behind.
 */
#include "EditorFixtures.h"

#include "Steps/Step4_Editor/TimelineTrackView.h"
#include "Steps/Step4_Editor/TimelineView.h"
#include "Utils/DesignTokens.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <random>

namespace {

using Kind = TimelineTrackView::Target::Kind;

// The timeline 624 points wide: a track of 600 between its 12-point margins.
class TimelineViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        state.setVideoDuration(60);
        // The view seeks only through this callback, so seeks lists every seek in order.
        timeline = std::make_unique<TimelineView>(state, [this](double t) {
            seeks.push_back(t);
            state.setCurrentTime(t);
        });
        timeline->resize(624, 120);
        timeline->show();
        settle();
        track = timeline->track();
        // Every x and time in the tests depends on this width: 600 points for the 60 s video.
        ASSERT_EQ(track->trackWidth(), 600);
    }

    QStringList shownTexts() const
    {
        // Only visible labels with text, in the order findChildren gives them.
        QStringList texts;
        for (QLabel* label : timeline->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                texts.append(label->text());
        return texts;
    }
    QToolButton* button(const QString& name) const
    {
        // Buttons are found by accessible name; a missing one gives nullptr.
        for (QToolButton* b : timeline->findChildren<QToolButton*>())
            if (b->accessibleName() == name)
                return b;
        return nullptr;
    }

    // At `x` points from the track's left end.
    QPoint at(double x) const { return QPoint(int(x) + TimelineTrackView::kOverhang, 18); }
    void press(double x) { QTest::mousePress(track, Qt::LeftButton, {}, at(x)); }
    void move(double x) { QTest::mouseMove(track, at(x)); }
    void release(double x) { QTest::mouseRelease(track, Qt::LeftButton, {}, at(x)); }

    std::unique_ptr<TimelineView> timeline;
    TimelineTrackView* track = nullptr;
    std::vector<double> seeks;
};

TEST_F(TimelineViewTest, HeaderShowsTheWindowAndTheZoom)
{
    // The window's start, middle and end, then the zoom.
    EXPECT_EQ(shownTexts(), (QStringList { "0:00", "0:30", "1:00", "1×" }));
    QToolButton* out = button(QStringLiteral("Zoom out"));
    QToolButton* in = button(QStringLiteral("Zoom in"));
    ASSERT_TRUE(out && in);
    EXPECT_FALSE(out->isEnabled());

    // One zoom in gives a 30 s window that follows the playhead: 6 s shows 0 to 30, 54 s shows 30
    // to 60, and 30 s shows 15 to 45.
    QTest::mouseClick(in, Qt::LeftButton);
    state.setCurrentTime(6);
    EXPECT_EQ(shownTexts(), (QStringList { "0:00", "0:15", "0:30", "2×" }));
    state.setCurrentTime(54);
    EXPECT_EQ(shownTexts(), (QStringList { "0:30", "0:45", "1:00", "2×" }));
    state.setCurrentTime(30);
    EXPECT_EQ(shownTexts(), (QStringList { "0:15", "0:30", "0:45", "2×" }));
    EXPECT_TRUE(out->isEnabled());

    // Five more clicks from 2 give 4, 8, 16, then 20 twice, the cap.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(in, Qt::LeftButton);
    EXPECT_EQ(timeline->zoom(), 20);
    for (const double expected : { 10.0, 5.0, 2.5, 1.25 }) {
        QTest::mouseClick(out, Qt::LeftButton);
        EXPECT_EQ(timeline->zoom(), expected);
    }
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("1×")));
    EXPECT_TRUE(out->isEnabled()) << "1.25 reads 1× and can still zoom out";
    QTest::mouseClick(out, Qt::LeftButton);
    EXPECT_FALSE(out->isEnabled());

    state.setVideoDuration(0);
    // With no duration the window is 0 to 1 s, whose middle of 0.5 s reads 0:00.
    EXPECT_EQ(shownTexts(), (QStringList { "0:00", "0:00", "0:01", "1×" }));
}

TEST_F(TimelineViewTest, TrimRowShowsWhileATrimIsSetAndResetClearsIt)
{
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("0:00 \u2192 1:00")));
    state.setVideoDuration(90);
    state.setTrimStart(5);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("0:05 \u2192 1:30")));
    // 90 - 5 = 85 s selected.
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("1:25 selected")));
    state.setTrimStart(0);
    state.setTrimEnd(90);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("0:00 \u2192 1:30"))) << "a set end counts, even the whole";

    state.setCurrentTime(12);
    QToolButton* reset = button(QStringLiteral("Reset"));
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(state.trimStart(), 0);
    EXPECT_EQ(state.trimEnd(), std::nullopt);
    EXPECT_FALSE(reset->isVisible());
    EXPECT_EQ(state.currentTime(), 12) << "no seek";
    EXPECT_TRUE(seeks.empty());
}

TEST_F(TimelineViewTest, ClicksAndDragsOnTheTrackScrub)
{
    press(450);
    release(450);
    // A click at 450 points is 45 s, sought once.
    EXPECT_EQ(seeks, std::vector<double> { 45 });
    seeks.clear();
    press(150);
    move(151);
    EXPECT_TRUE(seeks.empty()) << "less than 2 points is still a click";
    move(153);
    move(300);
    release(300);
    // The press itself does not seek. The first move past 2 points seeks to 15.3 s, and the
    // release after a drag adds no seek.
    EXPECT_EQ(seeks, (std::vector<double> { 15.3, 30 }));
}

TEST_F(TimelineViewTest, HandlesAndPinsAreWhereTheyAreDrawn)
{
    // Trim start 10 s of 60 at zoom 1 on 600 points: the head spans 99 ... 109.
    state.setTrimStart(10);
    // targetAt takes points measured from the track's left end, the same frame pinRect uses; at()
    // adds kOverhang only for widget events.
    EXPECT_EQ(track->targetAt(QPointF(99.5, 4)).kind, Kind::startHandle);
    EXPECT_EQ(track->targetAt(QPointF(108.5, 30)).kind, Kind::startHandle);
    EXPECT_EQ(track->targetAt(QPointF(109.5, 4)).kind, Kind::track);
    EXPECT_EQ(track->targetAt(QPointF(98.5, 4)).kind, Kind::track);
    // No trim end: its handle at the video's end.
    EXPECT_EQ(track->targetAt(QPointF(599.5, 4)).kind, Kind::endHandle);
    // A pin over a handle takes the press.
    const Marker pin = marker(10);
    state.setMarkers({ pin });
    // The pin at 10 s sits at x 100, over the start handle, and wins at y 18.
    EXPECT_EQ(track->targetAt(QPointF(100, 18)), (TimelineTrackView::Target { Kind::pin, pin.id }));
    EXPECT_EQ(track->targetAt(QPointF(100, 33)).kind, Kind::startHandle) << "below the pin";
}

TEST_F(TimelineViewTest, PressesFindThePinAScanOfEveryPinWouldFind)
{
    // Pins one over another, on equal times, out of list order, before, at and after both
    // ends of the window, and without a time.
    std::mt19937 random(19);
    // A fixed seed keeps the pins the same on every run.
    std::vector<Marker> markers;
    for (int i = 0; i < 200; ++i)
        markers.push_back(marker(i % 40 == 0 ? std::nan("") : double(random() % 1400) / 20 - 5));
    state.setMarkers(markers);
    // The scan the track made before it searched: the last pin in the list whose frame holds
    // the point.
    const auto scanned = [&](QPointF point, const TimelineMath::Window& window) -> std::optional<QUuid> {
        for (auto it = markers.rbegin(); it != markers.rend(); ++it)
            if (TimelineTrackView::pinRect(TimelineMath::xAt(it->startTime, window, 600)).contains(point))
                return it->id;
        return std::nullopt;
    };
    int pinsFound = 0;
    // First zoom 1, then two more clicks for zoom 4, each at three playheads.
    for (const int zoomIns : { 0, 2 }) {
        for (int i = 0; i < zoomIns; ++i)
            QTest::mouseClick(button(QStringLiteral("Zoom in")), Qt::LeftButton);
        for (const double playhead : { 0.0, 30.0, 59.0 }) {
            state.setCurrentTime(playhead);
            const TimelineMath::Window window = timeline->viewWindow();
            // Every half point across the track and 12 points past each end, at heights above,
            // inside and below the pin heads.
            for (double x = -12; x <= 612; x += 0.5)
                for (const double y : { 1.0, 2.0, 25.0, 29.0, 30.0 }) {
                    const QPointF point(x, y);
                    const TimelineTrackView::Target target = track->targetAt(point);
                    const std::optional<QUuid> expected = scanned(point, window);
                    // Both sides are nullopt when no pin is under the point.
                    ASSERT_EQ(target.kind == Kind::pin ? std::optional(target.marker) : std::nullopt, expected)
                        << "at " << x << ", " << y << ", playhead " << playhead << ", zoom " << timeline->zoom();
                    pinsFound += expected.has_value();
                }
        }
    }
    // Ensures the comparison really met pins rather than passing on empty space.
    EXPECT_GT(pinsFound, 500);
}

TEST_F(TimelineViewTest, TheLastPinInTheListIsDrawnOnTop)
{
    // Zoom 4 with the playhead at 30 s: the window is 22.5 s to 37.5 s, 40 points a second.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(button(QStringLiteral("Zoom in")), Qt::LeftButton);
    state.setCurrentTime(30);
    // Two before the window, both at the track's left end; two on one spot inside it.
    const Marker before1 = marker(1), before2 = marker(2), inside1 = marker(25), inside2 = marker(25);
    state.setMarkers({ before1, before2, inside1, inside2 });
    // On a pin's stem, under its head.
    const auto stemColour
        = [&](double x) { return QColor(track->grab().toImage().pixel(int(x) + TimelineTrackView::kOverhang, 25)); };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8
            && std::abs(a.blue() - b.blue()) < 8;
    };
    const QColor yellow(Qt::yellow);
    const struct {
        const Marker* selected;
        QColor atLeftEnd, inside;
    } rows[] = {
        { &before1, DS::accent, DS::accent },
        { &before2, yellow, DS::accent },
        { &inside1, DS::accent, DS::accent },
        { &inside2, DS::accent, yellow },
    };
    // The selected pin shows yellow only when it is last in its pile; under a later pin, that
    // pin's accent colour shows.
    for (const auto& row : rows) {
        state.setSelectedMarkerID(row.selected->id);
        const QColor left = stemColour(0), inside = stemColour(100);
        EXPECT_TRUE(near(left, row.atLeftEnd)) << left.name().toStdString();
        EXPECT_TRUE(near(inside, row.inside)) << inside.name().toStdString();
    }
}

TEST_F(TimelineViewTest, TrimHandlesDragWithinTheirLimits)
{
    // The start handle, from 0: a drag by 100 points is 10 s, by 200 points 20 s.
    press(3);
    move(13);
    // 100 points from the press at 3 is 10 s.
    move(103);
    EXPECT_EQ(state.trimStart(), 10);
    move(203);
    EXPECT_EQ(state.trimStart(), 20) << "the drag is measured from where it began";
    move(2000);
    EXPECT_EQ(state.trimStart(), 59.5) << "0.5 s before the end";
    release(2000);
    EXPECT_EQ(track->trimStartDragBase(), std::nullopt);
    // Ending the drag seeks to the new start.
    EXPECT_EQ(seeks.back(), 59.5);

    state.setTrimStart(10);
    // The end handle, from the end: to 30 s, then to and past the end stores none.
    press(599);
    // The end handle is at the video's end, point 599; 300 points back is 30 s.
    move(299);
    EXPECT_EQ(state.trimEnd(), 30.0);
    EXPECT_EQ(seeks.back(), 30);
    // 50 points would be 5 s, below the start of 10 plus 0.5.
    move(50);
    EXPECT_EQ(state.trimEnd(), 10.5) << "0.5 s after the start";
    move(900);
    EXPECT_EQ(state.trimEnd(), std::nullopt);
    EXPECT_EQ(seeks.back(), 60) << "the seek goes to the end";
    release(900);
    EXPECT_EQ(track->trimEndDragBase(), std::nullopt);
}

TEST_F(TimelineViewTest, PinsSelectOnAClickAndMoveOnADrag)
{
    state.setMatchConfig(match());
    const Marker a = marker(10, 1), b = marker(20, 2);
    state.setMarkers({ a, b });
    // b's pin, at 20 s, sits at x 200.
    press(200);
    release(200);
    EXPECT_EQ(state.selectedMarkerID(), b.id);
    EXPECT_EQ(seeks, std::vector<double> { 20 });

    // A drag of 10 points or more moves the marker, past its neighbour, without selecting it
    // or sorting the list.
    press(100);
    move(105);
    EXPECT_EQ(state.markers()[0].startTime, 10) << "less than 10 points moves nothing";
    // 250 points from the press at 100 is 25 s, so a moves from 10 to 35 s, past b.
    move(350);
    EXPECT_EQ(track->draggingMarkerID(), a.id);
    EXPECT_EQ(state.markers()[0].startTime, 35);
    EXPECT_EQ(seeks.back(), 35);
    release(350);
    EXPECT_EQ(track->draggingMarkerID(), std::nullopt);
    EXPECT_EQ(state.markers()[0].id, a.id);
    EXPECT_EQ(state.selectedMarkerID(), b.id);
    EXPECT_EQ(undo.count(), 0);
    // The score in force follows the times, whatever the order.
    state.setCurrentTime(25);
    EXPECT_EQ(state.liveScore(), b.score);
    state.setCurrentTime(36);
    EXPECT_EQ(state.liveScore(), a.score);
}

TEST_F(TimelineViewTest, APinWhoseMarkerGoesDuringItsDragStillSeeks)
{
    state.setMarkers({ marker(10) });
    press(100);
    move(150);
    // The markers vanish while their pin is being dragged.
    state.setMarkers({});
    move(250);
    // x 250 is 25 s: the drag keeps seeking.
    EXPECT_EQ(seeks.back(), 25);
    release(250);
    EXPECT_TRUE(state.markers().empty());
}

TEST_F(TimelineViewTest, ADragKeepsTheWindowItBeganWith)
{
    // Zoom 4: a 15-second window that follows the playhead.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(button(QStringLiteral("Zoom in")), Qt::LeftButton);
    const auto fiveMovesAt = [this](double from, double to) {
        seeks.clear();
        press(from);
        for (int i = 0; i < 5; ++i)
            move(to);
        release(to);
        return seeks;
    };
    state.setCurrentTime(30);
    const std::vector<double> scrub = fiveMovesAt(440, 450);
    ASSERT_EQ(scrub.size(), 5U);
    // 22.5 + 450 / 600 * 15 = 33.75 s on each move; a window that followed each seek would give a
    // different time on every move.
    EXPECT_EQ(scrub, std::vector<double>(5, 22.5 + 450.0 / 600 * 15)) << "the playhead does not walk";

    state.setCurrentTime(30);
    state.setMarkers({ marker(30) });
    const std::vector<double> pin = fiveMovesAt(300, 400);
    // The pin at 30 s is at x 300; 100 points further is 100 / 600 * 15 = 2.5 s, giving 32.5.
    EXPECT_EQ(pin, std::vector<double>(5, 32.5));
    EXPECT_EQ(state.markers()[0].startTime, 32.5);

    state.setCurrentTime(30);
    state.setMarkers({});
    state.setTrimEnd(36);
    // The end at 36 s is at (36 - 22.5) * 40 = 540; 45 points further adds 1.125 s.
    const std::vector<double> end = fiveMovesAt(540, 585);
    EXPECT_EQ(end, std::vector<double>(5, 36 + 45.0 / 600 * 15));
}

TEST_F(TimelineViewTest, ACancelledDragEndsItsState)
{
    state.setMarkers({ marker(10) });
    press(100);
    move(200);
    ASSERT_TRUE(track->draggingMarkerID());
    QEvent ungrab(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(track, &ungrab);
    EXPECT_EQ(track->draggingMarkerID(), std::nullopt);
    EXPECT_EQ(track->markerDragStartX(), 0);
    release(200);

    press(3);
    move(100);
    ASSERT_TRUE(track->trimStartDragBase());
    // Hiding the track ends the trim drag.
    track->hide();
    EXPECT_EQ(track->trimStartDragBase(), std::nullopt);
    track->show();
    release(100);

    // The button came up elsewhere: the next move without it ends the drag.
    press(300);
    move(320);
    // A move with no button held during a drag, as when the button was let go outside the track.
    QMouseEvent bare(QEvent::MouseMove, QPointF(at(330)), track->mapToGlobal(QPointF(at(330))), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    const size_t before = seeks.size();
    QCoreApplication::sendEvent(track, &bare);
    EXPECT_EQ(seeks.size(), before);
    release(330);
}

} // namespace
