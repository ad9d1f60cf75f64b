/*
 * Paints a checkable picker card: a 16:9 artwork box drawn by a function the caller supplies, a
 * one-line title and a subtitle of up to two lines. heightForWidth and paintEvent share
 * artworkSize, subtitleLines and the same gaps, so the height a layout grants matches what is
 * drawn. Being checked changes the fill and the outline and adds a check mark. Keyboard focus adds
 * an inner ring, and Return or Enter without modifiers clicks the card.
 */
#include "Steps/SelectableCard.h"

#include "Components/Symbols.h"
#include "Templates/TemplateRenderer.h"
#include "Utils/DesignTokens.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal kRadius = 10;
constexpr qreal kArtworkRadius = 6;
constexpr qreal kArtworkGap = 8;
constexpr qreal kLineGap = 2;
constexpr qreal kCheckSize = 18;
constexpr qreal kCheckInset = 8;
constexpr int kSubtitleLines = 2;

QFont nameFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont subtitleFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

QColor selectedFill()
{
    QColor fill = DS::accent;
    fill.setAlphaF(0.12);
    return fill;
}

} // namespace

SelectableCard::SelectableCard(QWidget* parent)
    : ModelButton(parent)
{
    setCheckable(true);
    // Tab focus only: a mouse click checks the card without giving it focus, so the focus ring
    // appears only through the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectableCard::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

void SelectableCard::setSubtitle(const QString& subtitle)
{
    m_subtitle = subtitle;
    setAccessibleDescription(subtitle);
    // A new subtitle can change the number of lines and so the height. A new title never does,
    // since it is elided to one line.
    updateGeometry();
    update();
}

void SelectableCard::setArtwork(Artwork artwork)
{
    m_artwork = std::move(artwork);
    update();
}

QSizeF SelectableCard::artworkSize(qreal width)
{
    const qreal w = std::max<qreal>(0, width - 2 * kPadding);
    // The box spans the card's width less the padding on both sides and is 9/16 of that high. A
    // card narrower than twice the padding gets an empty box.
    return { w, w * 9 / 16 };
}

// The subtitle wrapped at word boundaries into at most two lines; what does not fit ends
// the second line with an ellipsis.
QStringList SelectableCard::subtitleLines(qreal width) const
{
    QStringList lines;
    // An empty subtitle or a width with no room yields no lines, and heightForWidth then leaves
    // out the line gap as well.
    if (m_subtitle.isEmpty() || width <= 0)
        return lines;
    const QFont font = subtitleFont();
    QTextLayout layout(m_subtitle, font);
    QTextOption option;
    // A word too long for the width is broken anywhere rather than overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // On the second line the wrapping stops: all the remaining text is trimmed and elided into
        // this one line.
        if (lines.size() == kSubtitleLines - 1) {
            const QString rest = m_subtitle.mid(line.textStart()).trimmed();
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << m_subtitle.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int SelectableCard::heightForWidth(int width) const
{
    const qreal textWidth = width - 2 * kPadding;
    const qreal nameHeight = QFontMetricsF(nameFont()).height();
    const qreal subtitleHeight = QFontMetricsF(subtitleFont()).height() * qreal(subtitleLines(textWidth).size());
    const qreal height = 2 * kPadding + artworkSize(width).height() + kArtworkGap + nameHeight
        + (subtitleHeight > 0 ? kLineGap + subtitleHeight : 0);
    // Rounded up, so that a fractional height never cuts off the bottom of the text.
    return int(std::ceil(height));
}

QSize SelectableCard::sizeHint() const
{
    const int width = 260;
    return { width, heightForWidth(width) };
}

QSize SelectableCard::minimumSizeHint() const
{
    const int width = 120;
    return { width, heightForWidth(width) };
}

QRectF SelectableCard::artworkBox() const
{
    return { QPointF(kPadding, kPadding), artworkSize(width()) };
}

void SelectableCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    const bool selected = isChecked();

    const QPainterPath shape = TemplateRenderer::cgRoundRect(card, kRadius);
    if (selected) {
        // A tint over the window's background.
        painter.fillPath(shape, DS::background);
        // selectedFill is the accent at 0.12 alpha, so the background laid down first decides what
        // the tint blends with.
        painter.fillPath(shape, selectedFill());
    } else {
        painter.fillPath(shape, DS::surface);
    }

    const QRectF box = artworkBox();
    const QPainterPath boxShape = TemplateRenderer::cgRoundRect(box, kArtworkRadius);
    painter.fillPath(boxShape, DS::background);
    // The artwork is clipped to the rounded box. An empty box, as on a very narrow card, skips the
    // call.
    if (m_artwork && !box.isEmpty()) {
        painter.save();
        painter.setClipPath(boxShape);
        m_artwork(painter, box);
        painter.restore();
    }

    const qreal textWidth = card.width() - 2 * kPadding;
    qreal y = box.bottom() + kArtworkGap;
    const QFont name = nameFont();
    const QFontMetricsF nameMetrics(name);
    painter.setFont(name);
    painter.setPen(DS::textPrimary);
    // Drawing at y plus the ascent puts the top of the text at y.
    painter.drawText(
        QPointF(kPadding, y + nameMetrics.ascent()), nameMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    y += nameMetrics.height() + kLineGap;
    const QFont subtitle = subtitleFont();
    const QFontMetricsF subtitleMetrics(subtitle);
    painter.setFont(subtitle);
    painter.setPen(DS::textSecondary);
    // These are the same lines heightForWidth measured, so the subtitle fills exactly the height
    // reserved for it.
    for (const QString& line : subtitleLines(textWidth)) {
        painter.drawText(QPointF(kPadding, y + subtitleMetrics.ascent()), line);
        y += subtitleMetrics.height();
    }

    // The outline lies inside the card, so that its whole width shows.
    const qreal lineWidth = selected ? 2 : 1;
    // With the 2 px selected outline the path moves 1 px in, and its corner radius drops by the
    // same 1 px to stay concentric with the card.
    const QRectF outline = card.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? DS::accent : DS::separator, lineWidth));
    painter.drawPath(TemplateRenderer::cgRoundRect(outline, kRadius - lineWidth / 2));

    if (selected) {
        const QRectF check(card.right() - kCheckInset - kCheckSize, card.top() + kCheckInset, kCheckSize, kCheckSize);
        Symbols::draw(painter, Symbol::checkmarkCircle, check, DS::accent);
    }

    if (hasFocus()) {
        QColor ring = DS::textPrimary;
        ring.setAlphaF(0.7);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ring, 2));
        // The ring sits 4 px inside the edge, clear of the outline, with its radius reduced by 4
        // to match the card's corners.
        painter.drawPath(TemplateRenderer::cgRoundRect(card.adjusted(4, 4, -4, -4), kRadius - 4));
    }
}

void SelectableCard::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter with any modifier held goes on to the base class instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    ModelButton::keyPressEvent(event);
}
