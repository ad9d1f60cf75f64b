/*
 * Places its cards in a centred grid of equal whole-pixel columns. arrange does both jobs: with
 * place false it only measures, which serves heightForWidth and sizeHint. With place true, from
 * setCards and on every resize, it also sets each card's geometry. Row heights come from each
 * card's own heightForWidth at the column width.
 */
#include "Steps/CardGrid.h"

#include "Steps/SelectableCard.h"

#include <algorithm>
#include <cmath>

CardGrid::CardGrid(int columns, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_columns(std::max(1, columns))
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setCards(const std::vector<SelectableCard*>& cards)
{
    m_cards = cards;
    for (SelectableCard* card : m_cards) {
        card->setParent(this);
        card->show();
    }
    arrange(width(), true);
    updateGeometry();
}

qreal CardGrid::columnWidth(qreal availableWidth, int columns, int spacing)
{
    const qreal grid = std::min<qreal>(kMaxGridWidth, availableWidth - 2 * kMargin);
    // Example: offered 700 with 3 columns and spacing 16, the grid is 636 wide and each column is
    // (636 - 32) / 3 = 201.33. Very narrow widths clamp to 0.
    return std::max<qreal>(0, (grid - qreal(columns - 1) * spacing) / columns);
}

int CardGrid::arrange(int width, bool place) const
{
    // Whole pixels, so that every card of the grid has the same width and its texts the
    // same baseline.
    const int column = int(std::floor(columnWidth(width, m_columns, m_spacing)));
    const int gridWidth = column * m_columns + (m_columns - 1) * m_spacing;
    // Pixels lost to flooring are split between both sides, so the grid stays centred.
    const int left = (width - gridWidth) / 2;
    int y = kMargin;
    for (std::size_t first = 0; first < m_cards.size(); first += std::size_t(m_columns)) {
        const std::size_t end = std::min(m_cards.size(), first + std::size_t(m_columns));
        int rowHeight = 0;
        for (std::size_t i = first; i < end; ++i)
            rowHeight = std::max(rowHeight, m_cards[i]->heightForWidth(column));
        if (place) {
            for (std::size_t i = first; i < end; ++i)
                m_cards[i]->setGeometry(left + int(i - first) * (column + m_spacing), y, column, rowHeight);
        }
        // Spacing goes only between rows. With no cards, y stays at kMargin and the height is 64.
        y += rowHeight + (end < m_cards.size() ? m_spacing : 0);
    }
    return y + kMargin;
}

int CardGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize CardGrid::sizeHint() const
{
    const int width = kMaxGridWidth + 2 * kMargin;
    return { width, heightForWidth(width) };
}

QSize CardGrid::minimumSizeHint() const
{
    return { 2 * kMargin + m_columns * 40, 0 };
}

void CardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}
