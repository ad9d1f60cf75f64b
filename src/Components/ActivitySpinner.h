#pragma once

#include <QTimer>
#include <QWidget>

// An activity indicator without a value: twelve spokes around a centre, the brightest one
// turning once a second while the spinner is shown. The colour is the palette's text.
class ActivitySpinner final : public QWidget {
    Q_OBJECT

public:
    explicit ActivitySpinner(int size, QWidget* parent = nullptr);

    // The spoke drawn brightest, 0 (at twelve o'clock) to 11, clockwise.
    int phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_phase = 0;
};
