#pragma once

#include <QWidget>

#include <vector>

class SelectableCard;

// The pickers' grid of cards: columns of equal width with `spacing` between columns and
// between rows, the whole at most 860 wide with 32 of space on every side, centred across
// the width it is given. Each row is as high as its highest card, and every card of a row
// takes that height. Its height follows its width, so a scroll area around it scrolls.
class CardGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxGridWidth = 860;
    static constexpr int kMargin = 32;

    CardGrid(int columns, int spacing, QWidget* parent = nullptr);

    // Takes the cards as children, in order, row by row.
    void setCards(const std::vector<SelectableCard*>& cards);
    const std::vector<SelectableCard*>& cards() const { return m_cards; }

    // The width of a column in a grid offered `availableWidth`.
    static qreal columnWidth(qreal availableWidth, int columns, int spacing);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the cards out for `width`; returns the height it takes. Moves nothing unless
    // `place`.
    int arrange(int width, bool place) const;

    int m_columns;
    int m_spacing;
    std::vector<SelectableCard*> m_cards;
};
