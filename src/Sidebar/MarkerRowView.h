#pragma once

#include "Components/ModelButton.h"
#include "Models/Types.h"

#include <functional>

class PlainButton;

// One row of the marker list: a coloured bar (yellow when selected), the marker's label and
// start time, the score badge and a delete button. A click anywhere but on the delete button
// (or Space while the row has the focus) performs `onTap`; the delete button performs
// `onDelete`. The row holds no state of the model: its owner updates it in place, and its
// checked state shows the selection.
class MarkerRowView final : public ModelButton {
    Q_OBJECT

public:
    MarkerRowView(const Marker& marker, bool isSelected, std::function<void()> onTap, std::function<void()> onDelete,
        const QString& markerLabel, const QString& deleteMarkerLabel, QWidget* parent = nullptr);

    // The score as "6-4 3-2 [30/15]": each set's counts (no tie-break) joined by a blank,
    // then the game in brackets, tennis points joined by "/", point counts by "-".
    static QString scoreBadge(const SportScoreState& score);

    void setMarker(const Marker& marker);
    void setSelected(bool selected);
    // The localised texts: shown for a marker without label, and the delete button's tooltip.
    void setTexts(const QString& markerLabel, const QString& deleteMarkerLabel);

    const Marker& marker() const { return m_marker; }
    bool isSelected() const { return m_selected; }
    // The label as shown: the marker's, else the text for a marker without label.
    QString shownLabel() const;
    QString timeText() const;
    PlainButton* deleteButton() const { return m_delete; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void describe();

    Marker m_marker;
    bool m_selected;
    std::function<void()> m_onTap;
    std::function<void()> m_onDelete;
    QString m_markerLabel;
    QString m_deleteMarkerLabel;
    PlainButton* m_delete;
};
