/*
 * Paints the timeline track and turns presses on it into seeks and changes to the state. Painting
 * works in track coordinates by translating past kOverhang. Pins come from a TimelinePins index
 * that is built lazily and dropped on each markersChanged, and they are copied from cached
 * pictures. A press stores its target, window and width. Moves past a threshold turn it into a
 * drag and pass each point to drag(). A release without a drag goes to tap(). endDrag() clears
 * every piece of drag state, also when the grab, the window or visibility is lost.
 */
#include "Steps/Step4_Editor/TimelineTrackView.h"

#include "Models/AppState.h"
#include "Templates/TemplateRenderer.h"
#include "Utils/DesignTokens.h"
#include "Utils/TimeFormatter.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using TimelineMath::xAt;

constexpr double kHandleWidth = 10;
constexpr double kHandleHead = 10;
constexpr double kHandleLine = 2;
constexpr double kPinWidth = 10;
constexpr double kPinHeight = 22;
constexpr double kPinStem = 2;
constexpr double kPinHead = 10;
constexpr double kPinHeadLift = 3;
constexpr double kPlayheadWidth = 2;
constexpr double kCornerRadius = 6;
// A click turns into a scrub after 2 points, a handle or pin drag after 10.
constexpr double kScrubThreshold = 2;
constexpr double kDragThreshold = 10;

// Laid over the parts of the track outside the trim range.
const QColor kShading(0, 0, 0, 64);

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The column of a pin's picture that the pin's centre stands in: room for the diamond's
// half diagonal and its smoothed edge on either side.
int pinPictureCentre(qreal ratio)
{
    // Example: 10/√2 + 2 ≈ 9.07. At ratio 2 this gives ceil(18.14) = 19, so the picture is 39
    // device pixels wide. At ratio 1 it gives 10, for a width of 21.
    return int(std::ceil((kPinHead / std::sqrt(2.0) + 2) * ratio));
}

} // namespace

TimelineTrackView::TimelineTrackView(
    AppState& state, std::function<void(double)> seekTo, std::function<TimelineMath::Window()> window, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_seekTo(std::move(seekTo))
    , m_window(std::move(window))
{
    setObjectName(QStringLiteral("TimelineTrackView"));
    // Spoken in the interface language, as the texts around it are shown.
    setAccessibleName(m_state.t(L10nKey::timeline));
    connect(&m_state, &AppState::languageChanged, this, [this] { setAccessibleName(m_state.t(L10nKey::timeline)); });
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    // Each of these signals only schedules a repaint; Qt merges repeated updates into one paint.
    for (const auto change :
        { &AppState::currentTimeChanged, &AppState::videoDurationChanged, &AppState::trimStartChanged,
            &AppState::trimEndChanged, &AppState::markersChanged, &AppState::selectedMarkerIDChanged })
        connect(&m_state, change, this, qOverload<>(&QWidget::update));
    // The index is rebuilt by pins() on its next use, and the repaint queued by the same signal
    // runs after that.
    connect(&m_state, &AppState::markersChanged, this, [this] { m_pins.reset(); });
}

QSize TimelineTrackView::sizeHint() const
{
    return { 400 + 2 * kOverhang, kHeight };
}

double TimelineTrackView::trackWidth() const
{
    // A widget narrower than both overhangs has width 0. xAt then puts every time at 0, and
    // timeFromX returns 0.
    return std::max(0, width() - 2 * kOverhang);
}

QPointF TimelineTrackView::onTrack(QPointF point) const
{
    return point - QPointF(kOverhang, 0);
}

double TimelineTrackView::duration() const
{
    return m_state.videoDuration();
}

double TimelineTrackView::trimEnd() const
{
    return m_state.trimEnd().value_or(duration());
}

QRectF TimelineTrackView::handleRect(double x) const
{
    // The frame starts 1 point left of x and runs 10 to the right. Example: x 100 gives 99 to 109,
    // and its centre, 104, is where paintEvent draws the handle's line.
    return { x - 1, 0, kHandleWidth, double(kHeight) };
}

// The pin's frame, with its diamond head where it reaches past the frame.
QRectF TimelineTrackView::pinRect(double x)
{
    // Example: top = (36 − 22) / 2 = 7, reach ≈ 7.07 and headCentre = 7 + 5 − 3 = 9. The union
    // therefore spans x ± 7.07 and y from about 1.93 to 29.
    const double top = (kHeight - kPinHeight) / 2;
    const double reach = kPinHead / std::sqrt(2.0);
    const double headCentre = top + kPinHead / 2 - kPinHeadLift;
    return QRectF(x - kPinWidth / 2, top, kPinWidth, kPinHeight)
        .united(QRectF(x - reach, headCentre - reach, 2 * reach, 2 * reach));
}

const TimelinePins& TimelineTrackView::pins() const
{
    // m_pins is mutable, so this const accessor can build the index on first use.
    if (!m_pins)
        m_pins.emplace(m_state.markers());
    return *m_pins;
}

TimelineTrackView::Target TimelineTrackView::targetAt(QPointF point) const
{
    const TimelineMath::Window window = m_window();
    const double w = trackWidth();
    // Only pins near the point can hold it; a pin reaches out half its head's diagonal.
    const double reach = pinRect(0).right() + 1;
    const std::vector<TimelinePins::Pin> near = pins().between(window, w, point.x() - reach, point.x() + reach);
    // Walked backwards because the last pin in the list is painted on top.
    for (auto it = near.rbegin(); it != near.rend(); ++it)
        if (pinRect(it->x).contains(point))
            return { Target::Kind::pin, m_state.markers()[it->index].id };
    // Where both handle frames hold the point, the end handle takes it.
    if (handleRect(xAt(trimEnd(), window, w)).contains(point))
        return { Target::Kind::endHandle, {} };
    if (handleRect(xAt(m_state.trimStart(), window, w)).contains(point))
        return { Target::Kind::startHandle, {} };
    return {};
}

void TimelineTrackView::paintEvent(QPaintEvent*)
{
    const TimelineMath::Window window = m_window();
    const double w = trackWidth();
    const double h = kHeight;
    const auto x = [&](double t) { return xAt(t, window, w); };
    QPainter painter(this);
    painter.translate(kOverhang, 0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    painter.setBrush(DS::surface);
    painter.drawPath(TemplateRenderer::cgRoundRect(QRectF(0, 0, w, h), kCornerRadius));

    const double trimStart = m_state.trimStart();
    // The shaded part runs from the track's left end up to the trim start.
    if (trimStart > 0)
        painter.fillRect(QRectF(0, 0, x(trimStart), h), kShading);
    if (const auto end = m_state.trimEnd()) {
        const double e = x(*end);
        painter.fillRect(QRectF(e, 0, std::max(0.0, w - e), h), kShading);
    }
    // The accent tint marks the kept range only while a trim is set.
    const bool hasTrim = trimStart > 0 || m_state.trimEnd().has_value();
    if (hasTrim) {
        const double s = x(trimStart), e = x(trimEnd());
        painter.fillRect(QRectF(s, 0, std::max(0.0, e - s), h), withAlpha(DS::accent, 0.1));
    }

    // Both handles are drawn even without a trim, at the video's start and end, or at the track's
    // ends when they lie outside the window.
    for (const double handle : { x(trimStart), x(trimEnd()) }) {
        const QRectF frame = handleRect(handle);
        painter.fillRect(QRectF(frame.center().x() - kHandleLine / 2, 0, kHandleLine, h), DS::accent);
        painter.setBrush(DS::accent);
        painter.drawPath(TemplateRenderer::cgRoundRect(QRectF(frame.left(), 0, kHandleHead, kHandleHead), 2));
    }

    // Each pin's picture goes to the whole device pixel left of its centre, less the
    // picture's own centre column; the eighths are in the picture.
    const qreal ratio = devicePixelRatioF();
    const int centre = pinPictureCentre(ratio);
    painter.save();
    // Positions below add kOverhang themselves, so the translation is removed.
    painter.resetTransform();
    const std::vector<Marker>& markers = m_state.markers();
    const auto inf = std::numeric_limits<double>::infinity();
    // The unbounded range yields every visible pin, piles included, in list order, so later pins
    // paint over earlier ones.
    for (const TimelinePins::Pin& pin : pins().between(window, w, -inf, inf)) {
        const bool selected = m_state.selectedMarkerID() == markers[pin.index].id;
        // Example: ratio 2 and pin.x 33.3 give round(43.3 × 2 × 8) = 693 eighths, so whole = 86
        // and phase = 5. The picture goes to (86 − 19) / 2 = 33.5, and its pin stands (19 + 5/8) /
        // 2 ≈ 9.81 inside it, at 43.31.
        const double eighths = std::round((kOverhang + pin.x) * ratio * kPinPhases);
        const double whole = std::floor(eighths / kPinPhases);
        const int phase = int(eighths - whole * kPinPhases);
        painter.drawImage(
            QPointF((whole - centre) / ratio, 0), pinPicture(selected ? QColor(Qt::yellow) : DS::accent, ratio, phase));
    }
    painter.restore();

    // The playhead is drawn last, over the pins and handles.
    painter.fillRect(QRectF(x(m_state.currentTime()) - kPlayheadWidth / 2, 0, kPlayheadWidth, h), DS::accent);
}

void TimelineTrackView::drawPin(QPainter& painter, double x, const QColor& colour)
{
    const double pinTop = (kHeight - kPinHeight) / 2;
    painter.fillRect(QRectF(x - kPinStem / 2, pinTop, kPinStem, kPinHeight), colour);
    painter.save();
    painter.translate(x, pinTop + kPinHead / 2 - kPinHeadLift);
    painter.rotate(45);
    painter.fillRect(QRectF(-kPinHead / 2, -kPinHead / 2, kPinHead, kPinHead), colour);
    painter.restore();
}

const QImage& TimelineTrackView::pinPicture(const QColor& colour, qreal ratio, int phase)
{
    // The first lookup for a colour and ratio creates eight null images. Entries are never
    // removed.
    auto& pictures = m_pinPictures[{ colour.rgba(), ratio }];
    QImage& picture = pictures[size_t(phase)];
    // Each picture is drawn once, then reused.
    if (picture.isNull()) {
        const int centre = pinPictureCentre(ratio);
        // Setting the device pixel ratio makes drawImage place the picture at its size in points.
        picture = QImage(2 * centre + 1, int(std::ceil(kHeight * ratio)), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        drawPin(painter, (centre + double(phase) / kPinPhases) / ratio, colour);
    }
    return picture;
}

bool TimelineTrackView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        // Only the handles show a tooltip, their time. Elsewhere any tooltip is hidden and the
        // event is marked ignored, but true still stops the base class from handling it.
        const auto* help = static_cast<QHelpEvent*>(event);
        const Target target = targetAt(onTrack(QPointF(help->pos())));
        if (target.kind == Target::Kind::startHandle || target.kind == Target::Kind::endHandle) {
            const double time = target.kind == Target::Kind::startHandle ? m_state.trimStart() : trimEnd();
            QToolTip::showText(help->globalPos(), TimeFormatter::hmmss(time), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // Losing the grab or the window means the release may never come. The drag state is cleared,
    // and the event still reaches QWidget.
    case QEvent::UngrabMouse:
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        endDrag();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TimelineTrackView::mousePressEvent(QMouseEvent* event)
{
    // Only one left-button press is followed at a time; a press that arrives while one is running
    // is ignored.
    if (event->button() != Qt::LeftButton || m_press) {
        event->ignore();
        return;
    }
    Press press;
    press.point = onTrack(event->position());
    press.target = targetAt(press.point);
    press.window = m_window();
    press.width = trackWidth();
    // If the marker is gone, markerTime stays 0.
    if (press.target.kind == Target::Kind::pin)
        if (const Marker* marker = m_state.findMarker(press.target.marker))
            press.markerTime = marker->startTime;
    m_press = press;
}

void TimelineTrackView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press) {
        const Target::Kind kind = targetAt(onTrack(event->position())).kind;
        // The sizing cursor shows over any pin or handle.
        if (kind == Target::Kind::track)
            unsetCursor();
        else
            setCursor(Qt::SizeHorCursor);
        return;
    }
    // The release went elsewhere (a popup, a grab taken away): the drag is over.
    if (!(event->buttons() & Qt::LeftButton)) {
        endDrag();
        return;
    }
    if (!m_press->dragging) {
        const QPointF moved = onTrack(event->position()) - m_press->point;
        const double threshold = m_press->target.kind == Target::Kind::track ? kScrubThreshold : kDragThreshold;
        // The distance counts vertical movement too. Example: a track press moved 3 points scrubs,
        // while a pin press needs 10.
        if (std::hypot(moved.x(), moved.y()) < threshold)
            return;
        m_press->dragging = true;
    }
    drag(*m_press, onTrack(event->position()));
}

void TimelineTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_press) {
        event->ignore();
        return;
    }
    // A copy, because endDrag() resets m_press.
    const Press press = *m_press;
    if (!press.dragging)
        tap(press);
    endDrag();
}

void TimelineTrackView::drag(const Press& press, QPointF point)
{
    const TimelineMath::Window& window = press.window;
    const double w = press.width;
    // The offset is applied to where the item stood, not to the pointer. Example: a handle at 100
    // pressed at 104 and moved to 124 goes to 120.
    const double translation = point.x() - press.point.x();
    const auto timeAt = [&](double x) { return TimelineMath::timeFromX(x, w, window.start, window.dur, duration()); };
    switch (press.target.kind) {
    case Target::Kind::track:
        // No scrubbing while a marker drag is recorded.
        if (!m_draggingMarkerID)
            m_seekTo(timeAt(point.x()));
        return;
    case Target::Kind::startHandle: {
        if (!m_trimStartDragBase)
            m_trimStartDragBase = xAt(m_state.trimStart(), window, w);
        const double start = TimelineMath::draggedTrimStart(timeAt(*m_trimStartDragBase + translation), trimEnd());
        m_state.setTrimStart(start);
        m_seekTo(start);
        return;
    }
    case Target::Kind::endHandle: {
        if (!m_trimEndDragBase)
            m_trimEndDragBase = xAt(trimEnd(), window, w);
        const double end
            = TimelineMath::draggedTrimEnd(timeAt(*m_trimEndDragBase + translation), m_state.trimStart(), duration());
        // A drag to the video's end clears the stored trim end.
        m_state.setTrimEnd(TimelineMath::storedTrimEnd(end, duration()));
        m_seekTo(end);
        return;
    }
    case Target::Kind::pin: {
        // On the first move of this pin's drag, the start x is taken from the time saved at the
        // press.
        if (m_draggingMarkerID != press.target.marker) {
            m_draggingMarkerID = press.target.marker;
            m_markerDragStartX = xAt(press.markerTime, window, w);
        }
        const double t = timeAt(m_markerDragStartX + translation);
        if (const Marker* marker = m_state.findMarker(press.target.marker)) {
            const auto index = size_t(marker - m_state.markers().data());
            // The marker keeps its place in the list, so the list can fall out of time order;
            // TimelinePins handles this.
            m_state.modifyMarkers([&](std::vector<Marker>& list) { list[index].startTime = t; });
        }
        m_seekTo(t);
        return;
    }
    }
}

void TimelineTrackView::tap(const Press& press)
{
    if (press.target.kind == Target::Kind::pin) {
        m_state.setSelectedMarkerID(press.target.marker);
        // Seeks to the time saved at the press.
        m_seekTo(press.markerTime);
        return;
    }
    // A click on a handle is a click on the track: only its drag is its own.
    if (!m_draggingMarkerID) {
        const TimelineMath::Window window = m_window();
        // A tap uses the window as it is now, not the one the press saved.
        m_seekTo(TimelineMath::timeFromX(press.point.x(), trackWidth(), window.start, window.dur, duration()));
    }
}

void TimelineTrackView::endDrag()
{
    m_press.reset();
    m_draggingMarkerID.reset();
    m_markerDragStartX = 0;
    m_trimStartDragBase.reset();
    m_trimEndDragBase.reset();
}

void TimelineTrackView::hideEvent(QHideEvent* event)
{
    // The release will not reach a hidden widget, so the drag ends here.
    QWidget::hideEvent(event);
    endDrag();
}
