#include "Components/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>

namespace {

QRectF centredSquare(const QRectF& box)
{
    const qreal side = std::min(box.width(), box.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(box.center());
    return square;
}

// A point of the square given in fractions of its side.
QPointF at(const QRectF& square, qreal x, qreal y)
{
    return { square.left() + x * square.width(), square.top() + y * square.height() };
}

QPainterPath strokes(const QPainterPath& lines, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(lines).simplified();
}

QPainterPath closeCircle(const QRectF& square)
{
    const qreal side = square.width();
    const QRectF disc = square.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath circle;
    circle.addEllipse(disc);
    const qreal inset = side * 0.33;
    const QRectF cross = disc.adjusted(inset, inset, -inset, -inset);
    QPainterPath lines;
    lines.moveTo(cross.topLeft());
    lines.lineTo(cross.bottomRight());
    lines.moveTo(cross.topRight());
    lines.lineTo(cross.bottomLeft());
    return circle.subtracted(strokes(lines, side * 0.11));
}

// Its centre of mass sits a little right of its box's centre, as the eye expects.
QPainterPath play(const QRectF& square)
{
    QPainterPath path;
    path.moveTo(at(square, 0.22, 0.12));
    path.lineTo(at(square, 0.88, 0.5));
    path.lineTo(at(square, 0.22, 0.88));
    path.closeSubpath();
    return path;
}

QPainterPath pause(const QRectF& square)
{
    const qreal side = square.width();
    const qreal radius = side * 0.06;
    QPainterPath path;
    path.addRoundedRect(QRectF(at(square, 0.18, 0.12), at(square, 0.42, 0.88)), radius, radius);
    path.addRoundedRect(QRectF(at(square, 0.58, 0.12), at(square, 0.82, 0.88)), radius, radius);
    return path;
}

QPainterPath plus(const QRectF& square)
{
    QPainterPath lines;
    lines.moveTo(at(square, 0.5, 0.15));
    lines.lineTo(at(square, 0.5, 0.85));
    lines.moveTo(at(square, 0.15, 0.5));
    lines.lineTo(at(square, 0.85, 0.5));
    return strokes(lines, square.width() * 0.13);
}

QPainterPath outline(Symbol symbol, const QRectF& square)
{
    switch (symbol) {
    case Symbol::closeCircle:
        return closeCircle(square);
    case Symbol::play:
        return play(square);
    case Symbol::pause:
        return pause(square);
    case Symbol::plus:
        return plus(square);
    }
    return {};
}

} // namespace

namespace Symbols {

void draw(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(outline(symbol, centredSquare(box)));
    painter.restore();
}

QIcon icon(Symbol symbol, int size, const QColor& color)
{
    const qreal ratio = 2;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, symbol, QRectF(0, 0, size, size), color);
    painter.end();
    return QIcon(pixmap);
}

} // namespace Symbols
