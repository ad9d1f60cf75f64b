/*
 * Draws the application's symbols as vector paths. Each symbol is built inside a square of any
 * size from points given as fractions of its side. Lines become filled outlines through a
 * round-capped stroker, and cut-outs are made by subtracting one path from another. draw fits the
 * largest centred square into the given box and fills the outline in one colour with no pen. icon
 * renders it into a transparent pixmap at twice the pixel density.
 */
#include "Components/Symbols.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <initializer_list>

namespace {

QRectF centredSquare(const QRectF& box)
{
    // The smaller side decides: a 40×20 box gives a 20×20 square centred in it, 10 px in from the
    // left and right.
    const qreal side = std::min(box.width(), box.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(box.center());
    return square;
}

// A point of the square given in fractions of its side.
QPointF at(const QRectF& square, qreal x, qreal y)
{
    // For a 20-px square at (0, 0), the point (0.5, 0.25) maps to (10, 5).
    return { square.left() + x * square.width(), square.top() + y * square.height() };
}

QPainterPath strokes(const QPainterPath& lines, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Stroking turns lines into areas, so every symbol can be filled with one brush. simplified
    // merges overlapping strokes, for example where the two bars of a cross meet, into one
    // outline.
    return stroker.createStroke(lines).simplified();
}

QPainterPath closeCircle(const QRectF& square)
{
    const qreal side = square.width();
    // The half-pixel inset keeps the antialiased edge of the disc inside the square.
    const QRectF disc = square.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath circle;
    circle.addEllipse(disc);
    // The cross sits 0.33 of the side in from each edge of the disc. For side 18 that is 5.94 px,
    // leaving a cross about 5.1 px square; it is subtracted so the background shows through.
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
    // Two bars, each 0.24 of the side wide and 0.76 tall, with a gap of 0.16 between them.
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
    // The lines run from 0.15 to 0.85 through the centre, so the round caps stay inside the
    // square.
    return strokes(lines, square.width() * 0.13);
}

// A path through the points of the square, given in fractions of its side.
QPainterPath polyline(const QRectF& square, std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        // The first point starts the path and each later one extends it, so a list of n points
        // gives n - 1 segments.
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
    // The tray is open at the top between 0.34 and 0.66, where the arrow rises. Its shaft runs
    // from 0.62 up to 0.10, and its head meets at 0.09.
    QPainterPath lines = polyline(
        square, { { 0.34, 0.40 }, { 0.18, 0.40 }, { 0.18, 0.90 }, { 0.82, 0.90 }, { 0.82, 0.40 }, { 0.66, 0.40 } });
    lines.addPath(polyline(square, { { 0.5, 0.62 }, { 0.5, 0.10 } }));
    lines.addPath(polyline(square, { { 0.34, 0.25 }, { 0.5, 0.09 }, { 0.66, 0.25 } }));
    return strokes(lines, square.width() * 0.09);
}

QPainterPath documentArrowDown(const QRectF& square)
{
    // The closed outline stops its top edge at 0.58 and cuts down to (0.80, 0.30), making the
    // folded corner of a page.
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
    // The lid's handle rises from 0.21 to 0.09. The body narrows from 0.24–0.76 at the top to
    // 0.29–0.71 at the bottom.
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
    // The hole is a filled dot inside the stroked outline, united with it so both fill as one
    // path.
    return body.united(hole);
}

QPainterPath chevron(const QRectF& square, bool up)
{
    // Up puts the tip at 0.32 with the ends at 0.66. Down mirrors both about the middle, to 0.68
    // and 0.34.
    const qreal tip = up ? 0.32 : 0.68;
    const qreal ends = up ? 0.66 : 0.34;
    return strokes(polyline(square, { { 0.18, ends }, { 0.5, tip }, { 0.82, ends } }), square.width() * 0.13);
}

QPainterPath disc(const QRectF& square)
{
    QPainterPath circle;
    circle.addEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
    return circle;
}

QPainterPath checkmarkCircle(const QRectF& square)
{
    // The tick is stroked and then subtracted, so it shows as a gap in the disc.
    return disc(square).subtracted(
        strokes(polyline(square, { { 0.28, 0.52 }, { 0.44, 0.67 }, { 0.72, 0.36 } }), square.width() * 0.1));
}

QPainterPath checkmark(const QRectF& square)
{
    return strokes(polyline(square, { { 0.15, 0.55 }, { 0.4, 0.8 }, { 0.85, 0.22 } }), square.width() * 0.14);
}

// Three hundred degrees of a circle, open at the upper left; the arrowhead at the top
// points left, the way the arc turns.
QPainterPath arrowCounterclockwise(const QRectF& square)
{
    const qreal side = square.width();
    const QPointF centre = at(square, 0.5, 0.55);
    const qreal radius = side * 0.32;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    // Qt measures angles counterclockwise from three o'clock. The arc starts at the top (90°) and
    // sweeps −290°, clockwise on screen, ending at −200°, which is 160°. That leaves the gap
    // between 90° and 160°, at the upper left.
    arc.arcMoveTo(circle, 90);
    arc.arcTo(circle, 90, -290);
    QPainterPathStroker stroker;
    stroker.setWidth(side * 0.1);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath path = stroker.createStroke(arc);
    const qreal top = centre.y() - radius;
    QPainterPath head;
    // The arrowhead's tip lies on the circle's top line, 0.14 of the side left of the centre. Its
    // base is a vertical edge 0.26 of the side tall, 0.04 right of the centre.
    head.moveTo(centre.x() - side * 0.14, top);
    head.lineTo(centre.x() + side * 0.04, top - side * 0.13);
    head.lineTo(centre.x() + side * 0.04, top + side * 0.13);
    head.closeSubpath();
    return path.united(head).simplified();
}

QPainterPath chevronUpDown(const QRectF& square)
{
    const qreal width = square.width() * 0.1;
    // Two chevrons pointing away from each other, both with stroke width 0.1 of the side.
    return strokes(polyline(square, { { 0.3, 0.38 }, { 0.5, 0.18 }, { 0.7, 0.38 } }), width)
        .united(strokes(polyline(square, { { 0.3, 0.62 }, { 0.5, 0.82 }, { 0.7, 0.62 } }), width));
}

QPainterPath photo(const QRectF& square)
{
    const qreal side = square.width();
    const qreal line = side * 0.07;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(at(square, 0.08, 0.18), at(square, 0.92, 0.82)), side * 0.1, side * 0.1);
    QPainterPathStroker stroker;
    stroker.setWidth(line);
    // The rounded frame is stroked into a band 0.07 of the side wide. The hills are a filled
    // closed polygon and the sun a filled disc, united with it.
    QPainterPath path = stroker.createStroke(frame);
    const QPainterPath hills
        = polyline(square, { { 0.18, 0.72 }, { 0.42, 0.45 }, { 0.56, 0.6 }, { 0.66, 0.5 }, { 0.82, 0.72 } }, true);
    QPainterPath sun;
    sun.addEllipse(at(square, 0.68, 0.34), side * 0.07, side * 0.07);
    return path.united(hills).united(sun).simplified();
}

QPainterPath filmStack(const QRectF& square)
{
    const qreal side = square.width();
    QPainterPath path;
    path.addRoundedRect(QRectF(at(square, 0.08, 0.34), at(square, 0.92, 0.9)), side * 0.06, side * 0.06);
    QPainterPath holes;
    // Perforations in two columns, at x 0.12 and 0.81, and four rows spaced 0.145 apart from 0.4
    // to 0.835. Each hole is 0.07 by 0.06 of the side, cut out of the front frame.
    for (const qreal x : { 0.12, 0.81 })
        for (const qreal y : { 0.4, 0.545, 0.69, 0.835 })
            holes.addRect(QRectF(at(square, x, y - 0.03), at(square, x + 0.07, y + 0.03)));
    path = path.subtracted(holes);
    // Two narrower bars above the front frame, at 0.22 and 0.10, stand for frames stacked behind
    // it.
    path.addRoundedRect(QRectF(at(square, 0.16, 0.22), at(square, 0.84, 0.28)), side * 0.03, side * 0.03);
    path.addRoundedRect(QRectF(at(square, 0.26, 0.1), at(square, 0.74, 0.16)), side * 0.03, side * 0.03);
    return path.simplified();
}

QPainterPath arrowDownCircle(const QRectF& square)
{
    const qreal width = square.width() * 0.1;
    const QPainterPath arrow
        = strokes(polyline(square, { { 0.5, 0.25 }, { 0.5, 0.72 } }), width)
              .united(strokes(polyline(square, { { 0.32, 0.54 }, { 0.5, 0.72 }, { 0.68, 0.54 } }), width));
    // The arrow is subtracted, so it shows as a gap in the disc.
    return disc(square).subtracted(arrow);
}

// The warning triangle, filled with the mark cut out of it or drawn as a line around the
// mark; both forms share its corners and its mark.
QPainterPath exclamationTriangle(const QRectF& square, bool filled)
{
    const qreal side = square.width();
    const QPainterPath triangle = polyline(square, { { 0.5, 0.12 }, { 0.9, 0.84 }, { 0.1, 0.84 } }, true);
    // Round corners: a stroke with round joins along the triangle's edges.
    QPainterPathStroker stroker;
    // The filled form strokes its edge at 0.1 of the side against 0.08 for the outline, so its
    // rounded corners reach a little further.
    stroker.setWidth(side * (filled ? 0.1 : 0.08));
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath edge = stroker.createStroke(triangle);
    QPainterPath mark = strokes(polyline(square, { { 0.5, 0.38 }, { 0.5, 0.6 } }), side * 0.1);
    QPainterPath dot;
    dot.addEllipse(at(square, 0.5, 0.74), side * 0.055, side * 0.055);
    mark = mark.united(dot);
    // Filled: the triangle's area plus its rounded edge, with the mark cut out. Outline: only the
    // edge, with the mark filled inside it.
    if (filled)
        return triangle.united(edge).subtracted(mark).simplified();
    return edge.united(mark).simplified();
}

QPainterPath chevronLeft(const QRectF& square)
{
    return strokes(polyline(square, { { 0.64, 0.14 }, { 0.3, 0.5 }, { 0.64, 0.86 } }), square.width() * 0.13);
}

QPainterPath ring(const QRectF& square, QPointF centre, qreal radius, qreal width)
{
    QPainterPath circle;
    // The centre and radius are fractions of the side; the width is the band's thickness, also as
    // a fraction.
    circle.addEllipse(at(square, centre.x(), centre.y()), radius * square.width(), radius * square.width());
    QPainterPathStroker stroker;
    stroker.setWidth(square.width() * width);
    return stroker.createStroke(circle).simplified();
}

// The turning arrow, mirrored to turn right for forward, with the figure 5 in its circle.
QPainterPath skip(const QRectF& square, bool forward)
{
    QPainterPath path = arrowCounterclockwise(square);
    if (forward) {
        const qreal middle = square.center().x();
        // Mirrors the path about the square's vertical centre line (shift to it, flip x, shift
        // back), so the forward arrow turns the other way.
        path = QTransform().translate(middle, 0).scale(-1, 1).translate(-middle, 0).map(path);
    }
    QFont font;
    // The figure's pixel size is 0.34 of the side, at least 1: a side of 20 gives 6 px.
    font.setPixelSize(std::max(1, int(square.width() * 0.34)));
    font.setBold(true);
    QPainterPath figure;
    figure.addText(0, 0, font, QStringLiteral("5"));
    // addText puts the baseline at y = 0, so the figure is moved by its bounding box until its
    // centre sits on the arc's centre at (0.5, 0.55).
    figure.translate(at(square, 0.5, 0.55) - figure.boundingRect().center());
    return path.united(figure);
}

QPainterPath plusCircle(const QRectF& square)
{
    // The plus is drawn in a square 0.52 of the side at offset 0.24. Its centre is then 0.24 +
    // 0.26 = 0.5, the ring's centre.
    return ring(square, { 0.5, 0.5 }, 0.42, 0.09).united(plus(QRectF(at(square, 0.24, 0.24), square.size() * 0.52)));
}

QPainterPath magnifier(const QRectF& square, bool withPlus)
{
    const qreal side = square.width();
    // The lens is a ring centred at (0.42, 0.42); the handle runs on from 0.64 to 0.88 along the
    // diagonal.
    QPainterPath path = ring(square, { 0.42, 0.42 }, 0.29, 0.09);
    path = path.united(strokes(polyline(square, { { 0.64, 0.64 }, { 0.88, 0.88 } }), side * 0.12));
    QPainterPath sign = polyline(square, { { 0.3, 0.42 }, { 0.54, 0.42 } });
    if (withPlus)
        sign.addPath(polyline(square, { { 0.42, 0.3 }, { 0.42, 0.54 } }));
    return path.united(strokes(sign, side * 0.08));
}

QPainterPath scissors(const QRectF& square)
{
    const qreal side = square.width();
    QPainterPath path = ring(square, { 0.27, 0.75 }, 0.13, 0.08).united(ring(square, { 0.73, 0.75 }, 0.13, 0.08));
    // The two blades cross between the rings at the bottom and the tips at y 0.1.
    QPainterPath blades = polyline(square, { { 0.35, 0.64 }, { 0.74, 0.1 } });
    blades.addPath(polyline(square, { { 0.65, 0.64 }, { 0.26, 0.1 } }));
    return path.united(strokes(blades, side * 0.08));
}

QPainterPath exportCircle(const QRectF& square)
{
    // The tray drawn in the middle half of the circle, its arrow reaching up past the centre.
    const qreal side = square.width();
    // The inner square starts at y 0.22 rather than 0.25, so the tray sits 0.03 of the side above
    // the centre. The arrow's top, at 0.10 of the inner square, lands at 0.27 of the outer one.
    const QRectF inner(at(square, 0.25, 0.22), QSizeF(side * 0.5, side * 0.5));
    return disc(square).subtracted(trayArrowUp(inner));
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
    case Symbol::checkmarkCircle:
        return checkmarkCircle(square);
    case Symbol::checkmark:
        return checkmark(square);
    case Symbol::arrowCounterclockwise:
        return arrowCounterclockwise(square);
    case Symbol::chevronUpDown:
        return chevronUpDown(square);
    case Symbol::photo:
        return photo(square);
    case Symbol::filmStack:
        return filmStack(square);
    case Symbol::arrowDownCircle:
        return arrowDownCircle(square);
    case Symbol::exclamationTriangle:
        return exclamationTriangle(square, true);
    case Symbol::exclamationTriangleOutline:
        return exclamationTriangle(square, false);
    case Symbol::chevronLeft:
        return chevronLeft(square);
    case Symbol::skipBack5:
        return skip(square, false);
    case Symbol::skipForward5:
        return skip(square, true);
    case Symbol::plusCircle:
        return plusCircle(square);
    case Symbol::zoomOut:
        return magnifier(square, false);
    case Symbol::zoomIn:
        return magnifier(square, true);
    case Symbol::scissors:
        return scissors(square);
    case Symbol::exportCircle:
        return exportCircle(square);
    }
    // A value outside the listed cases gives an empty path, which draw fills as nothing.
    return {};
}

} // namespace

namespace Symbols {

void draw(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color)
{
    // save and restore keep the caller's pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(outline(symbol, centredSquare(box)));
    painter.restore();
}

QIcon icon(Symbol symbol, int size, const QColor& color)
{
    // The pixmap has twice as many pixels with a device pixel ratio of 2: a 16-px icon is 32×32
    // pixels shown in 16 logical pixels. draw still works in logical coordinates.
    const qreal ratio = 2;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, symbol, QRectF(0, 0, size, size), color);
    // Painting is ended before the pixmap is handed to QIcon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace Symbols
