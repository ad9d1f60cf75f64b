/*
 * Sizes and draws the sidebar's buttons from a Look. The Look is the checked one while the button
 * is checked and a checked look was set, otherwise the normal one. Setters store a value, then ask
 * for a new layout, a repaint or both. contentSize feeds both sizeHint and paintEvent, so painting
 * centres the same symbol-plus-title block the size was measured from. Painting draws the optional
 * rounded fill and border, then the symbol, then the elided title, and finally the focus ring
 * while focused.
 */
#include "Sidebar/PlainButton.h"

#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSymbolSpacing = 5;
constexpr qreal kPressedOpacity = 0.75;
constexpr qreal kDisabledOpacity = 0.35;

} // namespace

PlainButton::PlainButton(QWidget* parent)
    : ModelButton(parent)
{
    // Tab-only focus, so a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Makes the widget get hover enter and leave events.
    setAttribute(Qt::WA_Hover);
    m_look.text = DS::textPrimary;
    m_look.font = font();
}

void PlainButton::setLook(const Look& look)
{
    // The defaulted operator== compares colour, fill, border and font, so an identical look costs
    // no relayout or repaint.
    if (look == m_look)
        return;
    m_look = look;
    updateGeometry();
    update();
}

void PlainButton::setCheckedLook(const Look& look)
{
    m_checkedLook = look;
    updateGeometry();
    update();
}

void PlainButton::setSymbol(Symbol symbol, int size)
{
    m_symbol = symbol;
    m_symbolSize = size;
    updateGeometry();
    update();
}

void PlainButton::setPadding(const QMargins& padding)
{
    m_padding = padding;
    updateGeometry();
}

void PlainButton::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

const PlainButton::Look& PlainButton::shownLook() const
{
    // A checked button with no checked look falls back to the normal look.
    return isChecked() && m_checkedLook ? *m_checkedLook : m_look;
}

QSize PlainButton::contentSize() const
{
    // The wider of the two looks, so that checking a button never moves its neighbours.
    int textWidth = 0;
    int height = m_symbol ? m_symbolSize : 0;
    // The second entry is null when no checked look was set, and the loop skips it.
    for (const Look* look : { &m_look, m_checkedLook ? &*m_checkedLook : nullptr }) {
        if (!look)
            continue;
        const QFontMetricsF metrics(look->font);
        // Rounded up with a pixel to spare, so that eliding never cuts a title that fits.
        if (!text().isEmpty())
            textWidth = std::max(textWidth, int(std::ceil(metrics.horizontalAdvance(text()))) + 1);
        // The height is the tallest of the symbol and each look's font height.
        height = std::max(height, int(std::ceil(metrics.height())));
    }
    int width = textWidth;
    // Example: a 16 px symbol and a 40 px title give 16 + 5 + 40 = 61; a symbol alone is 16 wide,
    // with no spacing.
    if (m_symbol)
        width += m_symbolSize + (textWidth > 0 ? kSymbolSpacing : 0);
    return { width, height };
}

QSize PlainButton::sizeHint() const
{
    // The minimum equals this, so a layout never squeezes the button below its content plus
    // padding.
    return contentSize().grownBy(m_padding);
}

QSize PlainButton::minimumSizeHint() const
{
    return sizeHint();
}

void PlainButton::paintEvent(QPaintEvent*)
{
    const Look& look = shownLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    else if (isDown())
        painter.setOpacity(kPressedOpacity);

    // The half-pixel inset puts the 1 px border stroke on whole pixels inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look.fill || look.border) {
        painter.setPen(look.border ? QPen(*look.border, 1) : QPen(Qt::NoPen));
        painter.setBrush(look.fill ? QBrush(*look.fill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(box, m_radius, m_radius);
    }

    // The content is centred in the space inside the padding.
    const QRect inner = rect().marginsRemoved(m_padding);
    const QSize content = contentSize();
    // Example: an inner width of 100 and content 61 wide start the block at inner.left() + 19.
    int x = inner.left() + (inner.width() - content.width()) / 2;
    if (m_symbol) {
        const QRectF symbolBox(x, inner.top() + (inner.height() - m_symbolSize) / 2.0, m_symbolSize, m_symbolSize);
        Symbols::draw(painter, *m_symbol, symbolBox, look.text);
        // The title starts after the symbol and the spacing, matching the width contentSize
        // counted.
        x += m_symbolSize + kSymbolSpacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(look.font);
        painter.setPen(look.text);
        // The box runs to the inner right edge inclusive (QRect::right is width - 1), so eliding
        // uses all the remaining width.
        const QRect textBox(x, inner.top(), inner.right() + 1 - x, inner.height());
        // Elides only when the widget is narrower than its hint; the spare pixel in contentSize
        // keeps a title that fits whole.
        const QString shown = QFontMetrics(look.font).elidedText(text(), Qt::ElideRight, textBox.width());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    // The ring is drawn last, over the content, with the painter's pressed or disabled opacity
    // still applied.
    if (hasFocus())
        SidebarStyle::paintFocusRing(painter, rect(), m_radius);
}
