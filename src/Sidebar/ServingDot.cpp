/*
 * Draws the serving marker as a circle with a faint outline, filled yellow while serving. The
 * widget repaints only when its state changes, and the static paint lets views that draw their own
 * rows show the same dot without a widget.
 */
#include "Sidebar/ServingDot.h"

#include "Sidebar/SidebarStyle.h"

#include <QPainter>

ServingDot::ServingDot(int diameter, qreal outlineOpacity, QWidget* parent)
    : QWidget(parent)
    , m_outlineOpacity(outlineOpacity)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ServingDot::setServing(bool serving)
{
    if (serving == m_serving)
        return;
    m_serving = serving;
    update();
}

void ServingDot::paint(QPainter& painter, const QRectF& box, bool serving, qreal outlineOpacity)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(SidebarStyle::secondary(outlineOpacity), 1));
    painter.setBrush(serving ? QBrush(SidebarStyle::yellow) : QBrush(Qt::NoBrush));
    // Half a pixel in on every side puts the 1 px outline on whole pixels inside the box, so that
    // neither edge is clipped.
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void ServingDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_serving, m_outlineOpacity);
}
