#include "Components/Symbols.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage drawn(Symbol symbol, QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::draw(painter, symbol, QRectF(QPointF(0, 0), size), color);
    return image;
}

struct Probe {
    qreal x, y; // fractions of the square the symbol is drawn in
    bool filled;
};

// Each symbol's shape, by points that must be covered and points that must stay clear, at
// a small and a large size and in two colours.
TEST(Symbols, EachSymbolHasItsShapeAtAnySizeAndColour)
{
    const struct {
        Symbol symbol;
        const char* name;
        std::vector<Probe> probes;
    } rows[] = {
        { Symbol::closeCircle, "closeCircle",
            { { 0.5, 0.5, false }, { 0.5, 0.15, true }, { 0.15, 0.5, true }, { 0.05, 0.05, false },
                { 0.38, 0.38, false } } },
        { Symbol::play, "play", { { 0.45, 0.5, true }, { 0.8, 0.2, false }, { 0.1, 0.5, false }, { 0.7, 0.5, true } } },
        { Symbol::pause, "pause",
            { { 0.5, 0.5, false }, { 0.3, 0.5, true }, { 0.7, 0.5, true }, { 0.3, 0.04, false },
                { 0.1, 0.5, false } } },
        { Symbol::plus, "plus",
            { { 0.5, 0.5, true }, { 0.5, 0.22, true }, { 0.22, 0.5, true }, { 0.25, 0.25, false },
                { 0.8, 0.8, false } } },
        // Thin strokes are only probed where they cover whole pixels at both sizes.
        { Symbol::chevronLeft, "chevronLeft",
            { { 0.6, 0.15, true }, { 0.34, 0.5, true }, { 0.6, 0.5, false }, { 0.1, 0.5, false } } },
        // The arrowhead at the top points the way of the turn; the circle is open behind it.
        { Symbol::skipBack5, "skipBack5",
            { { 0.47, 0.23, true }, { 0.26, 0.34, false }, { 0.03, 0.03, false }, { 0.97, 0.97, false } } },
        { Symbol::skipForward5, "skipForward5",
            { { 0.53, 0.23, true }, { 0.74, 0.34, false }, { 0.97, 0.03, false }, { 0.03, 0.97, false } } },
        { Symbol::plusCircle, "plusCircle",
            { { 0.09, 0.47, true }, { 0.4, 0.09, true }, { 0.3, 0.3, false }, { 0.02, 0.02, false } } },
        { Symbol::zoomOut, "zoomOut",
            { { 0.14, 0.34, true }, { 0.78, 0.78, true }, { 0.42, 0.33, false }, { 0.9, 0.1, false } } },
        { Symbol::zoomIn, "zoomIn", { { 0.14, 0.34, true }, { 0.78, 0.78, true }, { 0.9, 0.1, false } } },
        { Symbol::scissors, "scissors", { { 0.27, 0.75, false }, { 0.5, 0.95, false }, { 0.05, 0.3, false } } },
        // The cut lines are too thin to probe at 16 pixels; the inside of the box stays filled.
        { Symbol::exportCircle, "exportCircle",
            { { 0.5, 0.1, true }, { 0.12, 0.5, true }, { 0.5, 0.9, true }, { 0.42, 0.62, true },
                { 0.03, 0.03, false } } },
    };
    for (const auto& row : rows)
        for (const int side : { 16, 64 })
            for (const QColor color : { QColor(Qt::red), QColor(40, 200, 90) }) {
                SCOPED_TRACE(std::string(row.name) + " " + std::to_string(side) + " " + color.name().toStdString());
                const QImage image = drawn(row.symbol, QSize(side, side), color);
                for (const Probe& probe : row.probes) {
                    const QColor pixel = image.pixelColor(int(probe.x * side), int(probe.y * side));
                    SCOPED_TRACE(testing::Message() << "at " << probe.x << ", " << probe.y);
                    if (probe.filled) {
                        EXPECT_EQ(pixel.alpha(), 255);
                        EXPECT_EQ(pixel.rgb(), color.rgb());
                    } else {
                        EXPECT_EQ(pixel.alpha(), 0);
                    }
                }
            }
}

// The line symbols and the screens' larger ones, by points on their strokes and points that
// stay clear; sizes at which their strokes are several pixels wide, so that the probes are
// not left to antialiasing.
TEST(Symbols, LineSymbolsHaveTheirShape)
{
    const struct {
        Symbol symbol;
        const char* name;
        std::vector<Probe> probes;
    } rows[] = {
        { Symbol::trayArrowUp, "trayArrowUp",
            { { 0.5, 0.35, true }, { 0.5, 0.9, true }, { 0.18, 0.65, true }, { 0.35, 0.7, false },
                { 0.05, 0.05, false } } },
        { Symbol::documentArrowDown, "documentArrowDown",
            { { 0.51, 0.5, true }, { 0.22, 0.5, true }, { 0.4, 0.92, true }, { 0.35, 0.3, false },
                { 0.95, 0.5, false } } },
        { Symbol::trash, "trash",
            { { 0.5, 0.22, true }, { 0.5, 0.91, true }, { 0.43, 0.6, true }, { 0.36, 0.6, false },
                { 0.05, 0.5, false } } },
        { Symbol::tag, "tag",
            { { 0.1, 0.3, true }, { 0.3, 0.32, true }, { 0.7, 0.32, true }, { 0.55, 0.5, false },
                { 0.9, 0.1, false } } },
        { Symbol::chevronUp, "chevronUp", { { 0.5, 0.33, true }, { 0.2, 0.64, true }, { 0.5, 0.6, false } } },
        { Symbol::chevronDown, "chevronDown", { { 0.5, 0.67, true }, { 0.8, 0.36, true }, { 0.5, 0.4, false } } },
        { Symbol::checkmarkCircle, "checkmarkCircle",
            { { 0.5, 0.2, true }, { 0.2, 0.5, true }, { 0.44, 0.66, false }, { 0.04, 0.04, false } } },
        { Symbol::checkmark, "checkmark",
            { { 0.4, 0.78, true }, { 0.62, 0.51, true }, { 0.15, 0.2, false }, { 0.8, 0.8, false } } },
        { Symbol::arrowCounterclockwise, "arrowCounterclockwise",
            { { 0.5, 0.86, true }, { 0.82, 0.55, true }, { 0.45, 0.23, true }, { 0.5, 0.55, false },
                { 0.3, 0.28, false } } },
        { Symbol::chevronUpDown, "chevronUpDown",
            { { 0.5, 0.2, true }, { 0.5, 0.8, true }, { 0.5, 0.5, false }, { 0.1, 0.1, false } } },
        { Symbol::photo, "photo",
            { { 0.07, 0.5, true }, { 0.42, 0.6, true }, { 0.68, 0.34, true }, { 0.3, 0.3, false },
                { 0.02, 0.5, false } } },
        { Symbol::filmStack, "filmStack",
            { { 0.5, 0.6, true }, { 0.5, 0.25, true }, { 0.5, 0.13, true }, { 0.5, 0.31, false }, { 0.155, 0.4, false },
                { 0.04, 0.6, false } } },
        { Symbol::arrowDownCircle, "arrowDownCircle",
            { { 0.25, 0.5, true }, { 0.5, 0.12, true }, { 0.5, 0.4, false }, { 0.04, 0.04, false } } },
        { Symbol::exclamationTriangle, "exclamationTriangle",
            { { 0.3, 0.8, true }, { 0.5, 0.25, true }, { 0.5, 0.48, false }, { 0.5, 0.74, false },
                { 0.1, 0.2, false } } },
        // The same triangle as a line: clear inside, its mark drawn rather than cut out.
        { Symbol::exclamationTriangleOutline, "exclamationTriangleOutline",
            { { 0.5, 0.85, true }, { 0.2, 0.66, true }, { 0.5, 0.48, true }, { 0.5, 0.74, true },
                { 0.35, 0.7, false }, { 0.62, 0.45, false }, { 0.1, 0.2, false } } },
    };
    for (const auto& row : rows)
        for (const int side : { 48, 96 }) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(side));
            const QImage image = drawn(row.symbol, QSize(side, side), Qt::white);
            for (const Probe& probe : row.probes) {
                SCOPED_TRACE(testing::Message() << "at " << probe.x << ", " << probe.y);
                EXPECT_EQ(image.pixelColor(int(probe.x * side), int(probe.y * side)).alpha(), probe.filled ? 255 : 0);
            }
        }
}

// A box that is not square gets the symbol in the square at its centre.
TEST(Symbols, FitsTheSquareAtTheCentreOfAWideBox)
{
    const QImage image = drawn(Symbol::plus, QSize(120, 40), Qt::white);
    EXPECT_EQ(image.pixelColor(60, 20).alpha(), 255);
    EXPECT_EQ(image.pixelColor(60, 8).alpha(), 255);
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(100, 20).alpha(), 0);
}

// Icons are drawn at twice their size, so that they stay sharp on high-density screens.
TEST(Symbols, IconsCarryADoubleResolutionPicture)
{
    const QIcon icon = Symbols::icon(Symbol::play, 20, Qt::white);
    ASSERT_FALSE(icon.isNull());
    const QPixmap pixmap = icon.pixmap(QSize(20, 20), 2.0);
    EXPECT_EQ(pixmap.size(), QSize(40, 40));
    EXPECT_EQ(pixmap.toImage().pixelColor(18, 20).alpha(), 255);
}

} // namespace
