/*
 * Shows the scoreboard over the editor's video and lets the user drag it elsewhere or resize it
 * from a corner handle. Each state change that can alter the board calls refresh(). refresh()
 * rebuilds the Layout from AppState, asks ScoreboardLogo for the logo at device scale, and hands
 * the content to ScoreboardImageView. It then repaints only the old and new shown areas. A move
 * shows as m_dragOffset until release stores the position, a resize writes the user scale on each
 * step, and cancelGesture() ends either when the mouse or window is lost.
 */
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"

#include "Models/AppState.h"
#include "Steps/Step4_Editor/OverlayGeometry.h"
#include "Templates/ScoreboardTemplate.h"
#include "Templates/ShadowBlur.h"
#include "Templates/TemplateRegistry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <utility>

namespace {

constexpr double kHandleDiameter = 12;
constexpr double kHandleRing = 1.5;
constexpr double kHandleShadowBlur = 2;
// The shadow's reach around the handle, repainted with it.
constexpr double kHandleMargin = 4;
constexpr QColor kSystemBlue { 0, 122, 255 };

// The handle drawn once per pixel ratio: a white disc over a soft shadow, ringed in blue.
QPixmap handlePixmap(qreal ratio)
{
    // Only one pixmap is cached, for the last ratio asked; another ratio redraws it and replaces
    // the cache.
    static QPixmap cached;
    if (!cached.isNull() && cached.devicePixelRatio() == ratio)
        return cached;
    const double side = kHandleDiameter + 2 * kHandleMargin;
    QPixmap pixmap(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(kHandleMargin, kHandleMargin, kHandleDiameter, kHandleDiameter);
    QPainterPath circle;
    circle.addEllipse(disc);
    ShadowBlur::fillWithShadow(painter, circle, Qt::white, kHandleShadowBlur * ratio, QColor(0, 0, 0, 84));
    // Insetting by half the ring width keeps the stroke inside the disc's edge.
    const double inset = kHandleRing / 2;
    painter.setPen(QPen(kSystemBlue, kHandleRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
    painter.end();
    cached = pixmap;
    return cached;
}

QRect deviceRect(const QRectF& rect, qreal ratio)
{
    // Each edge is rounded on its own, and width and height are differences of rounded edges, so
    // adjoining rects meet. For left 10.3 and right 20.6 at ratio 2, the edges round to 21 and 41,
    // giving width 20.
    const int left = int(std::lround(rect.left() * ratio));
    const int top = int(std::lround(rect.top() * ratio));
    return { left, top, int(std::lround(rect.right() * ratio)) - left, int(std::lround(rect.bottom() * ratio)) - top };
}

} // namespace

ScoreboardOverlayView::ScoreboardOverlayView(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("ScoreboardOverlayView"));
    // Spoken in the interface language, as the texts around it are shown.
    setAccessibleName(m_state.t(L10nKey::scoreboard));
    connect(&m_state, &AppState::languageChanged, this, [this] { setAccessibleName(m_state.t(L10nKey::scoreboard)); });
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);

    // Each of these can change the board's score, look, size or place, so each one refreshes.
    for (const auto change : { &AppState::currentTimeChanged, &AppState::shownFrameChanged, &AppState::markersChanged,
             &AppState::initialScoreChanged, &AppState::matchConfigChanged, &AppState::selectedTemplateChanged,
             &AppState::scoreboardPositionChanged, &AppState::scoreboardUserScaleChanged, &AppState::videoWidthChanged,
             &AppState::videoHeightChanged })
        connect(&m_state, change, this, &ScoreboardOverlayView::refresh);
    // A logo read finishes on a later turn of the event loop, so its arrival refreshes again to
    // draw it in.
    connect(&m_logo, &ScoreboardLogo::changed, this, &ScoreboardOverlayView::refresh);
}

std::optional<ScoreboardOverlayView::Layout> ScoreboardOverlayView::layout() const
{
    using namespace OverlayGeometry;
    const std::optional<SportScoreState> score = m_state.liveScore();
    const std::optional<MatchConfig>& config = m_state.matchConfig();
    // Without a selected template, the classic one is used.
    const ScoreboardTemplate* scoreboard
        = TemplateRegistry::templateFor(m_state.selectedTemplate().value_or(TemplateID::classic));
    if (!score || !config || !scoreboard)
        return std::nullopt;

    Layout l;
    l.scoreboard = scoreboard;
    l.score = *score;
    l.config = *config;
    l.videoRect = videoDisplayRect(QSizeF(size()), m_state.videoWidth(), m_state.videoHeight());
    l.previewScale = previewScale(l.videoRect, m_state.videoWidth());
    l.canvas = scoreboard->canvasSize(qint64(sets(*score).size()), *config);
    l.scale = shownScale(l.previewScale, m_state.scoreboardUserScale(), l.canvas, QSizeF(size()));
    // At least one point each way, so the board keeps a rect to hit-test and keep inside even at
    // scale 0.
    const QSizeF shown(std::max(1.0, l.canvas.width() * l.scale), std::max(1.0, l.canvas.height() * l.scale));
    // m_dragOffset moves the board during a move gesture, before anything is stored.
    const QPointF centre = displayPosition(l.videoRect, m_state.scoreboardPosition(), shown, m_dragOffset);
    l.board = QRectF(centre - QPointF(shown.width() / 2, shown.height() / 2), shown);
    // The handle is centred on the board's bottom-right corner.
    l.handle = QRectF(l.board.bottomRight() - QPointF(kHandleDiameter / 2, kHandleDiameter / 2),
        QSizeF(kHandleDiameter, kHandleDiameter));
    return l;
}

void ScoreboardOverlayView::refresh()
{
    const std::optional<Layout> l = layout();
    const qreal ratio = devicePixelRatioF();
    // With no layout the scale passed is 0, so no logo is read, but a removed logo URL still
    // clears the image.
    m_logo.refresh(m_state.matchConfig() ? m_state.matchConfig()->logoURL : std::nullopt, l ? l->scale * ratio : 0);
    // show() counts a draw only when the content changed, so comparing counts tells whether the
    // picture is new.
    const int drawsBefore = m_image.drawCount();
    if (!l) {
        m_image.clear();
    } else {
        const QRect frame = deviceRect(l->videoRect, ratio);
        ScoreboardImageView::Content content;
        content.scoreboard = l->scoreboard;
        content.score = l->score;
        content.config = l->config;
        content.logo = m_logo.image();
        content.frame = frame.size();
        content.scale = l->scale * ratio;
        // Content wants the centre in device pixels from the frame rect's top-left corner.
        content.centre = l->board.center() * ratio - QPointF(frame.topLeft());
        m_image.show(content);
    }
    const QRect area = shownArea(l);
    if (m_image.drawCount() != drawsBefore || area != m_shownArea) {
        // Repainting the union of old and new areas leaves nothing of a moved or shrunk board
        // behind.
        update(m_shownArea | area);
        m_shownArea = area;
    }
}

QRect ScoreboardOverlayView::shownArea(const std::optional<Layout>& l) const
{
    if (!l)
        return {};
    QRect area;
    const qreal ratio = devicePixelRatioF();
    if (const auto& picture = m_image.picture()) {
        const QPoint at = deviceRect(l->videoRect, ratio).topLeft() + picture->topLeft;
        // The sprite is placed in device pixels, so it is converted back to points and widened to
        // whole pixels.
        area |= QRectF(QPointF(at) / ratio, QSizeF(picture->image.size()) / ratio).toAlignedRect();
    }
    // While the outline and handle show, their area is repainted too, widened by the handle's
    // shadow margin.
    if (m_hovering || m_resizing)
        area |= l->board.united(l->handle)
                    .adjusted(-kHandleMargin, -kHandleMargin, kHandleMargin, kHandleMargin)
                    .toAlignedRect();
    return area;
}

void ScoreboardOverlayView::paintEvent(QPaintEvent*)
{
    const std::optional<Layout> l = layout();
    if (!l)
        return;
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (const auto& picture = m_image.picture()) {
        QImage image = picture->image;
        // With the ratio set, the device-sized image paints one image pixel per device pixel.
        image.setDevicePixelRatio(ratio);
        const QPoint at = deviceRect(l->videoRect, ratio).topLeft() + picture->topLeft;
        painter.drawImage(QPointF(at) / ratio, image);
    }
    if (!m_hovering && !m_resizing)
        return;
    // The outline frames the whole canvas, margins included, stroked inside its edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 178), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset keeps the one-point pen inside the board rect.
    painter.drawRect(l->board.adjusted(0.5, 0.5, -0.5, -0.5));
    // The pixmap carries the shadow margin, so it is drawn that far up and left of the handle
    // rect.
    painter.drawPixmap(l->handle.topLeft() - QPointF(kHandleMargin, kHandleMargin), handlePixmap(ratio));
}

void ScoreboardOverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void ScoreboardOverlayView::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    refresh();
}

void ScoreboardOverlayView::mousePressEvent(QMouseEvent* event)
{
    const std::optional<Layout> l = layout();
    const QPointF point = event->position();
    // A non-left press, a press with no board, or a second press during a gesture is passed on.
    // Otherwise the handle is tried first, and only while it shows (hover or resize).
    if (event->button() != Qt::LeftButton || !l || m_press != Press::none) {
        event->ignore();
        return;
    }
    // The handle lies over the board's corner and takes the press there.
    if ((m_hovering || m_resizing) && l->handle.contains(point))
        m_press = Press::resize;
    else if (l->board.contains(point))
        m_press = Press::move;
    else {
        event->ignore();
        return;
    }
    m_pressPoint = point;
    // Nothing moves until the pointer passes kDragThreshold.
    m_dragging = false;
}

void ScoreboardOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_press == Press::none) {
        const std::optional<Layout> l = layout();
        // Without a press, mouse tracking only updates the hover outline.
        setHovering(l && (l->board.contains(event->position()) || l->handle.contains(event->position())));
        return;
    }
    // The release went elsewhere (a popup, a grab taken away): the drag is over.
    if (!(event->buttons() & Qt::LeftButton)) {
        cancelGesture();
        return;
    }
    const QPointF translation = event->position() - m_pressPoint;
    // A move of (6, 8) has length 10, which is not below the threshold, so the drag begins; after
    // that, smaller moves are followed too.
    if (!m_dragging && std::hypot(translation.x(), translation.y()) < OverlayGeometry::kDragThreshold)
        return;
    m_dragging = true;
    if (m_press == Press::move) {
        // A move only shifts the drawing; the position is stored on release.
        m_dragOffset = translation;
        refresh();
        return;
    }
    if (!m_resizing) {
        // The start scale is taken once, at the first drag step. Each step then computes from it
        // and the whole translation instead of adding up steps.
        m_resizeStartScale = m_state.scoreboardUserScale();
        m_resizing = true;
    }
    if (const std::optional<Layout> l = layout()) {
        // The base is the canvas width in preview points. Each valid scale is stored at once, and
        // the state's change signal refreshes as well.
        const double base = l->canvas.width() * l->previewScale;
        if (const auto scale = OverlayGeometry::resizedScale(base, m_resizeStartScale, translation))
            m_state.setScoreboardUserScale(*scale);
    }
    refresh();
}

void ScoreboardOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_press == Press::none) {
        event->ignore();
        return;
    }
    const Press press = std::exchange(m_press, Press::none);
    // A press released before the threshold stores nothing.
    if (press == Press::move && m_dragging) {
        const std::optional<Layout> shown = layout();
        const QPointF translation = event->position() - m_pressPoint;
        // Clearing after layout() is harmless, since only the board's size is read from it;
        // movedPosition applies the translation itself to the stored position.
        m_dragOffset = {};
        if (shown) {
            if (const auto position = OverlayGeometry::movedPosition(
                    shown->videoRect, m_state.scoreboardPosition(), shown->board.size(), translation))
                m_state.setScoreboardPosition(*position);
        }
    }
    m_dragging = false;
    m_resizing = false;
    const std::optional<Layout> l = layout();
    // Hover follows the release point, so the outline goes if the pointer ended off the board.
    m_hovering = l && (l->board.contains(event->position()) || l->handle.contains(event->position()));
    refresh();
}

void ScoreboardOverlayView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const std::optional<Layout> l = layout();
    if (event->button() != Qt::LeftButton || !l || !l->board.contains(event->position())) {
        event->ignore();
        return;
    }
    // A double-click on the board puts the user scale back to 1.0.
    m_state.setScoreboardUserScale(1.0);
}

void ScoreboardOverlayView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Hover is kept during a press, so the outline and handle stay while the pointer drags
    // outside.
    if (m_press == Press::none)
        setHovering(false);
}

void ScoreboardOverlayView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hover and any gesture are dropped, and refresh() repaints the area they covered.
    m_hovering = false;
    cancelGesture();
    refresh();
}

bool ScoreboardOverlayView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::UngrabMouse:
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        // The mouse or window was lost mid-gesture; the event still goes on to QWidget.
        cancelGesture();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ScoreboardOverlayView::cancelGesture()
{
    // With no gesture under way, nothing needs a refresh.
    if (m_press == Press::none && !m_resizing && m_dragOffset.isNull())
        return;
    m_press = Press::none;
    m_dragging = false;
    // The board goes back to its stored place; a scale already stored by a resize stays.
    m_dragOffset = {};
    m_resizing = false;
    refresh();
}
