#include "Components/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <initializer_list>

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
    stroker.setJoinStyle(Qt::RoundJoin);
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

// A path through the points of the square, given in fractions of its side.
QPainterPath polyline(const QRectF& square, std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(at(square, p.x(), p.y()));
        else
            path.lineTo(at(square, p.x(), p.y()));
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

QPainterPath trayArrowUp(const QRectF& square)
{
    QPainterPath lines = polyline(
        square, { { 0.34, 0.40 }, { 0.18, 0.40 }, { 0.18, 0.90 }, { 0.82, 0.90 }, { 0.82, 0.40 }, { 0.66, 0.40 } });
    lines.addPath(polyline(square, { { 0.5, 0.62 }, { 0.5, 0.10 } }));
    lines.addPath(polyline(square, { { 0.34, 0.25 }, { 0.5, 0.09 }, { 0.66, 0.25 } }));
    return strokes(lines, square.width() * 0.09);
}

QPainterPath documentArrowDown(const QRectF& square)
{
    QPainterPath lines
        = polyline(square, { { 0.22, 0.08 }, { 0.58, 0.08 }, { 0.80, 0.30 }, { 0.80, 0.92 }, { 0.22, 0.92 } }, true);
    lines.addPath(polyline(square, { { 0.51, 0.36 }, { 0.51, 0.74 } }));
    lines.addPath(polyline(square, { { 0.37, 0.61 }, { 0.51, 0.75 }, { 0.65, 0.61 } }));
    return strokes(lines, square.width() * 0.08);
}

QPainterPath trash(const QRectF& square)
{
    QPainterPath lines = polyline(square, { { 0.14, 0.22 }, { 0.86, 0.22 } });
    lines.addPath(polyline(square, { { 0.37, 0.21 }, { 0.37, 0.09 }, { 0.63, 0.09 }, { 0.63, 0.21 } }));
    lines.addPath(polyline(square, { { 0.24, 0.23 }, { 0.29, 0.91 }, { 0.71, 0.91 }, { 0.76, 0.23 } }));
    lines.addPath(polyline(square, { { 0.43, 0.38 }, { 0.43, 0.76 } }));
    lines.addPath(polyline(square, { { 0.57, 0.38 }, { 0.57, 0.76 } }));
    return strokes(lines, square.width() * 0.08);
}

QPainterPath tag(const QRectF& square)
{
    const qreal side = square.width();
    QPainterPath body = strokes(
        polyline(square, { { 0.10, 0.12 }, { 0.50, 0.12 }, { 0.90, 0.52 }, { 0.52, 0.90 }, { 0.10, 0.50 } }, true),
        side * 0.09);
    QPainterPath hole;
    hole.addEllipse(at(square, 0.30, 0.32), side * 0.07, side * 0.07);
    return body.united(hole);
}

QPainterPath chevron(const QRectF& square, bool up)
{
    const qreal tip = up ? 0.32 : 0.68;
    const qreal ends = up ? 0.66 : 0.34;
    return strokes(polyline(square, { { 0.18, ends }, { 0.5, tip }, { 0.82, ends } }), square.width() * 0.13);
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
    case Symbol::trayArrowUp:
        return trayArrowUp(square);
    case Symbol::documentArrowDown:
        return documentArrowDown(square);
    case Symbol::trash:
        return trash(square);
    case Symbol::tag:
        return tag(square);
    case Symbol::chevronUp:
        return chevron(square, true);
    case Symbol::chevronDown:
        return chevron(square, false);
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
