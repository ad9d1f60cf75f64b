/*
 * Paints the player's current frame into a rectangle fitted to the view and fills the rest black.
 * refit() builds that rectangle from the video size (the one given to setVideoSize, else the
 * player's own) and the view size. It snaps the rectangle to device pixels and tells the player to
 * render frames at exactly that pixel size. It runs on resize, on a new video size and when the
 * player loads. Each frameReady repaints only the picture area.
 */
#include "Steps/Step4_Editor/VideoPlayerView.h"

#include "Platform/Player/Player.h"
#include "Steps/Step4_Editor/OverlayGeometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// The rectangle on whole device pixels, so the frame maps 1:1 onto them.
QRectF onDevicePixels(const QRectF& rect, qreal ratio)
{
    // Rounding the edges instead of the origin and size keeps the edges on the grid. At ratio 2, a
    // left of 10.3 and a right of 110.6 become device pixels 21 and 221, a width of 100 points.
    const double left = std::round(rect.left() * ratio), top = std::round(rect.top() * ratio);
    const double right = std::round(rect.right() * ratio), bottom = std::round(rect.bottom() * ratio);
    return { left / ratio, top / ratio, (right - left) / ratio, (bottom - top) / ratio };
}

} // namespace

VideoPlayerView::VideoPlayerView(Player& player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
{
    setObjectName(QStringLiteral("VideoPlayerView"));
    // The paint is opaque because paintEvent covers every pixel it is asked for: bars in black,
    // with the picture over the rest.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_player, &Player::frameReady, this, [this] { update(m_pictureRect.toAlignedRect()); });
    connect(&m_player, &Player::loaded, this, &VideoPlayerView::refit);
}

void VideoPlayerView::setVideoSize(QSize size)
{
    if (m_videoSize == size)
        return;
    m_videoSize = size;
    refit();
}

void VideoPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refit();
}

void VideoPlayerView::refit()
{
    const QSize video = m_videoSize.isEmpty() ? m_player.videoSize() : m_videoSize;
    const qreal ratio = devicePixelRatioF();
    // Without a known size there is no aspect to keep: nothing is rendered yet.
    const QRectF rect = video.isEmpty()
        ? QRectF()
        : onDevicePixels(OverlayGeometry::videoDisplayRect(QSizeF(size()), video.width(), video.height()), ratio);
    // An unchanged rectangle skips the player call, so a resize that leaves the picture where it
    // was does not make the player re-render.
    if (rect == m_pictureRect)
        return;
    m_pictureRect = rect;
    m_player.setFrameSize(
        QSize(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio))), ratio);
    update();
}

void VideoPlayerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage frame = m_player.frame();
    // With no frame the whole asked region is black; otherwise only the part outside the picture.
    const QRegion bars = frame.isNull() ? event->region() : event->region() - m_pictureRect.toAlignedRect();
    for (const QRect& bar : bars)
        painter.fillRect(bar, Qt::black);
    if (frame.isNull())
        return;
    // Right after a resize the frame may still have the old size until the next arrives.
    if (frame.deviceIndependentSize() == m_pictureRect.size())
        painter.drawImage(m_pictureRect.topLeft(), frame);
    else
        painter.drawImage(m_pictureRect, frame);
}
