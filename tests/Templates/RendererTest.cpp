#include "TemplateTestSupport.h"

#include "Templates/BandedFill.h"
#include "Templates/Fonts.h"
#include "Templates/ShadowBlur.h"

#include <QFontInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

using namespace TemplateTest;

namespace {

// Whether two paths cover the same points of a fine grid over `area`.
int differingSamples(const QPainterPath& a, const QPainterPath& b, const QRectF& area)
{
    int differing = 0;
    for (double y = area.top() + 0.05; y < area.bottom(); y += 0.1)
        for (double x = area.left() + 0.05; x < area.right(); x += 0.1)
            if (a.contains(QPointF(x, y)) != b.contains(QPointF(x, y)))
                ++differing;
    return differing;
}

// A picture that keeps nothing and counts what reaches it: each fill, outline, text and
// image a painter hands its engine is one drawing.
class CountingDevice : public QPaintDevice {
public:
    explicit CountingDevice(QSize size)
        : m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    int drawings() const { return m_engine.drawings; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPath(const QPainterPath&) override { ++drawings; }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++drawings; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++drawings; }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++drawings; }
        void drawTextItem(const QPointF&, const QTextItem&) override { ++drawings; }
        Type type() const override { return User; }
        int drawings = 0;
    };
    QSize m_size;
    mutable Engine m_engine;
};

} // namespace

TEST(TemplateRenderer, RoundRectCornersAreCircularAndClamped)
{
    const QRectF rect(3, 4, 40, 10);
    QPainterPath circular5;
    circular5.addRoundedRect(rect, 5, 5);
    QPainterPath plain;
    plain.addRect(rect);
    // Radius 6 on a box 10 high rounds with 5, equally in x and y.
    EXPECT_EQ(differingSamples(TemplateRenderer::cgRoundRect(rect, 6), circular5, rect), 0);
    EXPECT_EQ(differingSamples(TemplateRenderer::cgRoundRect(rect, 100), circular5, rect), 0);
    EXPECT_EQ(differingSamples(TemplateRenderer::cgRoundRect(rect, 0), plain, rect), 0);
    EXPECT_GT(differingSamples(TemplateRenderer::cgRoundRect(rect, 2), circular5, rect), 0);
}

TEST(TemplateRenderer, RenderImageSizeScaleAndRefusals)
{
    const ScoreboardTemplate& classic = templ(TemplateID::classic);
    const TemplatePayload payload { tennisScore({ { 6, 4, {} }, { 3, 6, {} }, { 1, 0, {} } }), config(), {}, {} };
    const QImage one = TemplateRenderer::renderImage(classic, payload, 1);
    EXPECT_EQ(one.size(), QSize(270, 97));
    EXPECT_EQ(one.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pixel(one, 2, 2).alpha(), 0) << "transparent outside the board";
    const QImage scaled = TemplateRenderer::renderImage(classic, payload, 2.5);
    EXPECT_EQ(scaled.size(), QSize(675, 243)) << "242.5 rounds up to a whole pixel";
    // The same board, twice as large: the card's colour at the same point of the board.
    EXPECT_TRUE(near(pixel(scaled, 40 * 2.5, 40 * 2.5), pixel(one, 40, 40)));

    EXPECT_TRUE(TemplateRenderer::renderImage(classic, payload, 0).isNull());
    EXPECT_TRUE(TemplateRenderer::renderImage(classic, payload, -1).isNull());
    EXPECT_TRUE(TemplateRenderer::renderImage(classic, payload, std::nan("")).isNull());
    const TemplatePayload huge { tennisScore({}), config(QString(5000, QLatin1Char('a'))), {}, {} };
    EXPECT_TRUE(TemplateRenderer::renderImage(classic, huge, 1).isNull()) << "a canvas past 32767 pixels is refused";
}

// Text is sized in drawing units whatever the DPI of the image it is drawn on.
TEST(TemplateRenderer, BoardIsTheSameOnImagesOfAnyDpi)
{
    const ScoreboardTemplate& classic = templ(TemplateID::classic);
    const TemplatePayload payload { tennisScore({ { 6, 4, {} } }), config(QStringLiteral("Wide Name")), {}, {} };
    const QImage reference = TemplateRenderer::renderImage(classic, payload, 1);
    QImage at96(reference.size(), QImage::Format_ARGB32_Premultiplied);
    at96.setDotsPerMeterX(3780);
    at96.setDotsPerMeterY(3780);
    at96.fill(Qt::transparent);
    QPainter painter(&at96);
    classic.draw(painter, payload, QPointF(10, 10));
    painter.end();
    at96.setDotsPerMeterX(reference.dotsPerMeterX());
    at96.setDotsPerMeterY(reference.dotsPerMeterY());
    EXPECT_EQ(at96, reference);
}

TEST(Fonts, BundledFacesStandIn)
{
    const QFont helvetica = Fonts::font(Fonts::Face::helvetica, 14.44, nullptr);
    const QFont impact = Fonts::font(Fonts::Face::impact, 20.91, nullptr);
    EXPECT_EQ(QFontInfo(helvetica).family(), QStringLiteral("TeX Gyre Heros"));
    EXPECT_EQ(QFontInfo(impact).family(), QStringLiteral("TeX Gyre Heros Cn"));
    EXPECT_EQ(Fonts::font(Fonts::Face::helveticaBold, 17.48, nullptr).weight(), QFont::Bold);
    // Widths scale linearly with the size (no hinting), up to the 1/64-pixel rounding of
    // each glyph's advance.
    const double at10 = TemplateRenderer::ctTextWidth(
        QStringLiteral("Scoreboard 42"), Fonts::font(Fonts::Face::helvetica, 10, nullptr), nullptr);
    const double at30 = TemplateRenderer::ctTextWidth(
        QStringLiteral("Scoreboard 42"), Fonts::font(Fonts::Face::helvetica, 30, nullptr), nullptr);
    EXPECT_NEAR(at30, 3 * at10, 0.5);
}

// A board placed far off the picture (a hand-made document's position) draws nothing and
// costs nothing: no whole-pixel conversion of its coordinates overflows, and banded fills
// visit only the picture's own rows.
TEST(TemplateRenderer, BoardsFarOffThePictureCostNothing)
{
    const TemplatePayload payload { tennisScore({ { 6, 4, {} } }), config(), {}, {} };
    const auto drawFarOff = [&](QPainter& painter) {
        for (const TemplateID id : { TemplateID::classic, TemplateID::stacked, TemplateID::volleyArena }) {
            for (const QPointF at : { QPointF(-1e15, 10), QPointF(10, 1e15), QPointF(4e9, -4e9) })
                templ(id).draw(painter, payload, at);
        }
        ShadowBlur::fillWithShadow(painter, TemplateRenderer::cgRoundRect(QRectF(-1e15, 10, 100, 40), 6),
            QColor(Qt::red), 8, QColor(Qt::black));
    };
    // A fill a hundred million rows tall over the picture.
    const QRectF tall(10, -1e8, 50, 2e8);

    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawFarOff(painter);
    EXPECT_EQ(image, [] {
        QImage empty(200, 100, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
    BandedFill::fillRect(painter, tall, QColor(Qt::blue));
    painter.end();
    EXPECT_EQ(image.pixelColor(30, 50), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(150, 50).alpha(), 0);

    // What it costs, counted: nothing reaches the picture of the boards far off, and the tall
    // fill takes the bands of 16 rows over the picture's 100 (and a row of margin) alone.
    CountingDevice counted(QSize(200, 100));
    QPainter counting(&counted);
    drawFarOff(counting);
    EXPECT_EQ(counted.drawings(), 0);
    BandedFill::fillRect(counting, tall, QColor(Qt::blue));
    counting.end();
    EXPECT_EQ(counted.drawings(), 7);
}
