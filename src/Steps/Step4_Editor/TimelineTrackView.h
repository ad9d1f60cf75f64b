#pragma once

#include "Steps/Step4_Editor/TimelineMath.h"
#include "Steps/Step4_Editor/TimelinePins.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class AppState;
class QPainter;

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
    // Where the pin of a marker at `x` on the track takes presses: its frame and its head.
    static QRectF pinRect(double x);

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
    QRectF handleRect(double x) const;
    // The pins' index, made again after each change of the markers.
    const TimelinePins& pins() const;
    static void drawPin(QPainter& painter, double x, const QColor& colour);
    // A pin's picture, drawn with its centre `phase` eighths of a device pixel right of the
    // picture's centre column.
    const QImage& pinPicture(const QColor& colour, qreal ratio, int phase);
    void drag(const Press& press, QPointF point);
    void tap(const Press& press);
    void endDrag();

    AppState& m_state;
    std::function<void(double)> m_seekTo;
    std::function<TimelineMath::Window()> m_window;
    mutable std::optional<TimelinePins> m_pins;
    // Pins are copied from pictures, one per colour, scale and eighth of a device pixel:
    // thousands of pins within a frame, where drawing each costs a rasterisation.
    static constexpr int kPinPhases = 8;
    std::map<std::pair<QRgb, qreal>, std::array<QImage, kPinPhases>> m_pinPictures;

    std::optional<Press> m_press;
    std::optional<QUuid> m_draggingMarkerID;
    double m_markerDragStartX = 0;
    // A handle's x when its drag began, taken once per drag (a handle that began at x 0
    // keeps 0, rather than taking its moved place as a new start at every change).
    std::optional<double> m_trimStartDragBase;
    std::optional<double> m_trimEndDragBase;
};
