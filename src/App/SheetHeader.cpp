/*
 * Builds a sheet's header row. A bold title2 label sits on the left; a stretch pushes a borderless
 * close button to the right, and clicking that button emits closeRequested. The close icon is
 * painted in code as a circle with a transparent cross, sized from the title3 font.
 */
#include "App/SheetHeader.h"

#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// A filled circle with the cross cut out, so that the sheet's background shows through.
QIcon closeSymbol(const QColor& color, int size)
{
    const qreal ratio = 2; // crisp on high-density screens too
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the circle's antialiased edge inside the pixmap.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(box);
    // In Clear mode the strokes erase whatever they cover, so the pen's black never shows. For
    // size 20 the stroke is 2.2 px wide and the cross starts 6.6 px inside each side of the box.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::black, size * 0.11, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = size * 0.33;
    const QRectF cross = box.adjusted(inset, inset, -inset, -inset);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
    painter.end();
    return QIcon(pixmap);
}

} // namespace

SheetHeader::SheetHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_close(new QToolButton(this))
{
    QFont titleFont = TextStyle::font(TextStyle::Style::title2);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, DS::textPrimary);
    m_title->setPalette(titlePalette);

    // Three pixels larger than the title3 text. The same size is used for painting and as the
    // button's icon size, so the pixmap is shown at the size it was drawn.
    const int symbolSize = TextStyle::font(TextStyle::Style::title3).pixelSize() + 3;
    m_close->setIcon(closeSymbol(DS::textSecondary, symbolSize));
    m_close->setIconSize(QSize(symbolSize, symbolSize));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    connect(m_close, &QToolButton::clicked, this, &SheetHeader::closeRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 16);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}
