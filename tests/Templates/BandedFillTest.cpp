/*
 * Checks that BandedFill's fillPath, strokePath and fillRect give the same image as QPainter's own
 * calls. At three scales, the same rounded card, outline and rectangle are drawn both ways onto a
 * transparent 200 by 160 image. Pixels that differ beyond a tolerance of 2 are counted.
 */
#include "TemplateTestSupport.h"

#include "Templates/BandedFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <gtest/gtest.h>

using namespace TemplateTest;

namespace {

// Filling in bands of device rows gives the picture of one plain fill: no row is covered
// twice and none is left out, at any scale.
TEST(BandedFill, GivesThePictureOfAPlainFill)
{
    const QPainterPath card = TemplateRenderer::cgRoundRect(QRectF(3.3, 4.6, 70.2, 51.7), 9);
    // Translucent colours make a pixel covered twice darker than one covered once, so any overlap
    // between bands changes the result.
    const QColor translucent = rgba(0.2, 0.5, 0.9, 0.45);
    const QPen outline(rgba(1, 0.6, 0, 0.5), 1.5);
    for (double scale : { 1.0, 1.5, 2.37 }) {
        const auto draw = [&](bool banded) {
            QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            if (banded) {
                BandedFill::fillPath(painter, card, translucent);
                BandedFill::strokePath(painter, card, outline);
                BandedFill::fillRect(painter, QRectF(5.5, 20.25, 40.5, 30.75), translucent);
            } else {
                painter.fillPath(card, translucent);
                painter.strokePath(card, outline);
                painter.fillRect(QRectF(5.5, 20.25, 40.5, 30.75), translucent);
            }
            return image;
        };
        const QImage plain = draw(false);
        const QImage banded = draw(true);
        // Every pixel must match within the tolerance for each scale, and a failure prints the
        // scale with its count.
        int off = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (!near(plain.pixelColor(x, y), banded.pixelColor(x, y), 2))
                    ++off;
        EXPECT_EQ(off, 0) << "scale " << scale;
    }
}

} // namespace
