#pragma once

#include <QWidget>

class QPainter;

// A small circle that shows whether a side serves: filled yellow when it does, clear
// otherwise, with a faint outline. It only shows state and takes no clicks.
class ServingDot final : public QWidget {
    Q_OBJECT

public:
    // `diameter` in pixels; `outlineOpacity` of the secondary colour.
    ServingDot(int diameter, qreal outlineOpacity, QWidget* parent = nullptr);

    void setServing(bool serving);
    bool isServing() const { return m_serving; }

    // The dot drawn into `box`, for views that paint their rows themselves.
    static void paint(QPainter& painter, const QRectF& box, bool serving, qreal outlineOpacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_outlineOpacity;
    bool m_serving = false;
};
