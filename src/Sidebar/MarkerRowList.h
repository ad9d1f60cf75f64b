#pragma once

#include "Sidebar/MarkerRowView.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppState;
class VisibleArea;

// The rows of the marker list: one per marker of the state, in stored order, spaced 2 apart
// and padded 6 at the sides and the bottom, each at the place its index gives it (every row
// is as high as the next). Only the rows that can be seen are made, with those the keyboard
// reaches next: the first and the last row (Tab and Shift+Tab come into the list at its
// ends) and the neighbours of the row that has the focus. A row stays with its marker while
// the list changes around it and only moves; a row scrolled out of view is reused for one
// that comes in. So a change to one marker touches that marker's row, and a change of the
// whole list costs one pass over it and the rows in view.
class MarkerRowList final : public QWidget {
    Q_OBJECT

public:
    MarkerRowList(
        AppState& state, MarkerRowView::Action onTap, MarkerRowView::Action onDelete, QWidget* parent = nullptr);
    ~MarkerRowList() override;

    // Shows the state's markers, selection and texts as they are now.
    void refresh();
    // Shows the state's selection as it is now.
    void refreshSelection();

    // The rows made, by their index in the list.
    std::vector<MarkerRowView*> rows() const;
    // The index of the marker `row` shows; none for a row not in use.
    std::optional<qsizetype> indexOf(const MarkerRowView* row) const;

    QSize sizeHint() const override;

signals:
    // Rows were made, moved, hidden or given another marker: the order they show in changed.
    void rowsChanged();

private:
    struct Made {
        qsizetype index;
        MarkerRowView* row;
    };

    int pitch() const;
    int contentHeight(qsizetype count) const;
    std::optional<qsizetype> focusedIndex() const;
    std::vector<qsizetype> wantedIndices(qsizetype count) const;
    void place();

    AppState& m_state;
    MarkerRowView::Action m_onTap;
    MarkerRowView::Action m_onDelete;
    VisibleArea* m_visible;
    const int m_rowHeight;
    // Ascending by index.
    std::vector<Made> m_made;
    // Hidden, kept for reuse.
    std::vector<MarkerRowView*> m_spare;
    bool m_placing = false;
    bool m_placeAgain = false;
};
