/*
 * Draws an activity indicator with no value. A timer runs only while the widget is shown. Each
 * tick moves the phase on by one spoke and asks for a repaint. paintEvent then sets each spoke's
 * opacity by how far it lies behind that phase.
 */
#include "Components/ActivitySpinner.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kSpokes = 12;

} // namespace

ActivitySpinner::ActivitySpinner(int size, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    // 1000 / 12 is 83 ms in integer division, so twelve ticks take about 996 ms, close to one turn
    // a second.
    m_timer.setInterval(1000 / kSpokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kSpokes;
        update();
    });
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::WindowText);
    QPen pen(color, side * 0.09, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is brightest; those behind it fade out.
        const int behind = (m_phase - i + kSpokes) % kSpokes;
        // The spoke at the phase gets alpha 1.0 and the one 11 steps behind gets 1.0 - 0.75 =
        // 0.25. Each step behind lowers it by 0.75 / 11, about 0.068.
        color.setAlphaF(1.0 - 0.75 * behind / (kSpokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -side * 0.24), QPointF(0, -side * 0.44));
        painter.restore();
    }
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
