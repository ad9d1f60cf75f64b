#include "Templates/FlagGlyphs.h"
#include "Templates/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QString kLine = QStringLiteral("\U0001F1EA\U0001F1F8 Galan / \U0001F1E6\U0001F1F7 Lebron");

QImage drawn(double scale, bool throughFlagGlyphs)
{
    QImage image(int(260 * scale), int(40 * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.setFont(Fonts::font(Fonts::Face::helveticaBold, 14, &image));
    painter.setPen(Qt::white);
    if (throughFlagGlyphs)
        FlagGlyphs::drawText(painter, kLine, QPointF(10, 26));
    else
        painter.drawText(QPointF(10, 26), kLine);
    return image;
}

// The box of the pixels a drawing covered.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(FlagGlyphs, MeasuresLikeQt)
{
    Fonts::ensureRegistered();
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFont font = Fonts::font(Fonts::Face::helvetica, 14, &device);
    for (const QString& text : {kLine, QStringLiteral("No flags at all"), QString(), QStringLiteral("\U0001F1EB\U0001F1F7")})
        EXPECT_NEAR(FlagGlyphs::horizontalAdvance(text, font, &device), QFontMetricsF(font, &device).horizontalAdvance(text),
            0.5)
            << text.toStdString();
}

// Flags drawn from their reused pictures land where Qt's own drawing puts them, at the
// scales the editor and the export use; a line without flags is drawn by Qt itself.
TEST(FlagGlyphs, DrawsWhereQtDraws)
{
    Fonts::ensureRegistered();
    for (double scale : {1.0, 2.5}) {
        const QRect expected = inkBox(drawn(scale, false));
        const QRect actual = inkBox(drawn(scale, true));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_NEAR(actual.left(), expected.left(), 1.5 * scale) << scale;
        EXPECT_NEAR(actual.right(), expected.right(), 1.5 * scale) << scale;
        EXPECT_NEAR(actual.top(), expected.top(), 1.5 * scale) << scale;
        EXPECT_NEAR(actual.bottom(), expected.bottom(), 1.5 * scale) << scale;
        // Drawn twice, the second time from the reused pictures, the line is the same.
        EXPECT_EQ(drawn(scale, true), drawn(scale, true)) << scale;
    }
}

} // namespace
