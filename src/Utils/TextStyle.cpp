/*
 * Maps each named text style to a pixel size and a weight, and applies them either to the
 * application's font or to the system's fixed-pitch font. `capitalsCaption` starts from the
 * caption style and adds capitals, tracking and unhinted drawing. `markRoom` measures a font's
 * accented capitals against its ascent.
 */
#include "Utils/TextStyle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

struct Metrics {
    int pixelSize;
    QFont::Weight weight;
};

// Footnote and caption share 10 px. The final return gives body's metrics to a value outside the
// enumeration.
Metrics metrics(TextStyle::Style style)
{
    using S = TextStyle::Style;
    switch (style) {
    case S::largeTitle:
        return { 26, QFont::Normal };
    case S::title:
        return { 22, QFont::Normal };
    case S::title2:
        return { 17, QFont::Normal };
    case S::title3:
        return { 15, QFont::Normal };
    case S::headline:
        return { 13, QFont::Bold };
    case S::body:
        return { 13, QFont::Normal };
    case S::callout:
        return { 12, QFont::Normal };
    case S::subheadline:
        return { 11, QFont::Normal };
    case S::footnote:
    case S::caption:
        return { 10, QFont::Normal };
    }
    return { 13, QFont::Normal };
}

} // namespace

QFont TextStyle::font(Style style)
{
    const Metrics m = metrics(style);
    // Only the size and the weight are replaced, so the family and other settings of the
    // application font stay as they are.
    QFont result = QGuiApplication::font();
    result.setPixelSize(m.pixelSize);
    result.setWeight(m.weight);
    return result;
}

QFont TextStyle::capitalsCaption(QFont::Weight weight, qreal tracking)
{
    QFont result = font(Style::caption);
    result.setWeight(weight);
    result.setCapitalization(QFont::AllUppercase);
    result.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

QFont TextStyle::monospacedFont(Style style)
{
    const Metrics m = metrics(style);
    QFont result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    result.setPixelSize(m.pixelSize);
    result.setWeight(m.weight);
    return result;
}

int TextStyle::markRoom(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The tallest marks of the Latin capitals names are written with.
    const qreal inkTop = -metrics.tightBoundingRect(QStringLiteral(u"ÁÂÄÅÉÊÍÎÑÓÔÖÚÛÜ")).top();
    // The box top is negative above the baseline, so negating it gives the ink height. An ink
    // height of 12.3 and an ascent of 11 give ceil(1.3) = 2; marks that stay inside the ascent
    // give 0.
    return std::max(0, int(std::ceil(inkTop - metrics.ascent())));
}
