#pragma once

#include "Steps/Step4_Editor/TimelineMath.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;

// The timeline's 36-point track: the trim range with its two handles, one pin per marker
// and the playhead, over the part of the video the timeline shows. A click or drag on it
// scrubs; a handle's drag sets the trim range; a pin's click selects its marker and seeks
// to it, its drag moves the marker in time. What it changes goes straight into the state,
// with neither undo nor save (the next save elsewhere keeps it).
//
// A drag keeps the window it began with until it ends: every change seeks, and the
// window follows the playhead, so at zoom above 1 a window that moved under the pointer
// would walk the marker, handle or playhead on to the video's end.
class TimelineTrackView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    // Room on each side of the track for what stands at its ends and reaches past them
    // (the end handle's head, half a pin).
    static constexpr int kOverhang = 10;

    // `window` gives the part of the video the timeline shows now.
    TimelineTrackView(AppState& state, std::function<void(double)> seekTo, std::function<TimelineMath::Window()> window,
        QWidget* parent = nullptr);

    // The track's width: the widget's, less the room at its ends. Positions on the track
    // run from 0 at its left end.
    double trackWidth() const;
    QPointF onTrack(QPointF widgetPoint) const;

    // What a press at `point` (on the track) takes, topmost first: pins (the last drawn first), the end
    // handle, the start handle, else the track.
    struct Target {
        enum class Kind { track, startHandle, endHandle, pin };
        Kind kind = Kind::track;
        QUuid marker;
        bool operator==(const Target&) const = default;
    };
    Target targetAt(QPointF point) const;

    // The drag state; each is back at its initial value whenever no drag runs.
    std::optional<QUuid> draggingMarkerID() const { return m_draggingMarkerID; }
    double markerDragStartX() const { return m_markerDragStartX; }
    std::optional<double> trimStartDragBase() const { return m_trimStartDragBase; }
    std::optional<double> trimEndDragBase() const { return m_trimEndDragBase; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Press {
        Target target;
        QPointF point;
        bool dragging = false; // moved past the target's threshold
        TimelineMath::Window window; // as the press found it, kept for the whole drag
        double width = 0;
        double markerTime = 0; // the pin's marker when pressed
    };

    double duration() const;
    // The set trim end, else the video's end.
    double trimEnd() const;
    // x(t) on a track `width` wide showing `window`.
    static double xAt(double t, const TimelineMath::Window& window, double width);
    QRectF handleRect(double x) const;
    QRectF pinRect(double x) const;
    void drag(const Press& press, QPointF point);
    void tap(const Press& press);
    void endDrag();

    AppState& m_state;
    std::function<void(double)> m_seekTo;
    std::function<TimelineMath::Window()> m_window;

    std::optional<Press> m_press;
    std::optional<QUuid> m_draggingMarkerID;
    double m_markerDragStartX = 0;
    // A handle's x when its drag began, taken once per drag (a handle that began at x 0
    // keeps 0, rather than taking its moved place as a new start at every change).
    std::optional<double> m_trimStartDragBase;
    std::optional<double> m_trimEndDragBase;
};
