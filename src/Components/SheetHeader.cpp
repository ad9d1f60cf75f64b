/*
 * Builds a sheet's title row: a bold label, a stretch, and a flat icon button. The button's click
 * is passed on as closeRequested.
 */
#include "Components/SheetHeader.h"

#include "Components/Palette.h"
#include "Components/Symbols.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SheetHeader::SheetHeader(const QString& title, const QString& closeName, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_close(new QPushButton(this))
{
    QFont titleFont = TextStyle::font(TextStyle::Style::title2);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    Palette::setColor(m_title, QPalette::WindowText, DS::textPrimary);

    // The symbol is three pixels larger than the title-3 font's pixel size: a 17-pixel font gives
    // a 20-pixel symbol.
    const int symbolSize = TextStyle::font(TextStyle::Style::title3).pixelSize() + 3;
    m_close->setIcon(Symbols::icon(Symbol::closeCircle, symbolSize, DS::textSecondary));
    m_close->setIconSize(QSize(symbolSize, symbolSize));
    m_close->setFlat(true);
    // As a tool button: focused by Tab, not by a click.
    m_close->setFocusPolicy(Qt::TabFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    // Takes away the push button's frame, background and padding, so only the symbol shows.
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    m_close->setAccessibleName(closeName);
    // Connecting signal to signal passes each click straight through as closeRequested.
    connect(m_close, &QPushButton::clicked, this, &SheetHeader::closeRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 16);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}
