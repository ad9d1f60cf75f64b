#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QWidget;

// The part of a widget that its ancestors leave in view: inside a scroll area, the band of
// it that the viewport shows. `changed` follows every move or resize of the widget or of an
// ancestor (scrolling moves the scrolled content), and its showing and hiding, so that a long
// list can make only what is in view.
class VisibleArea final : public QObject {
    Q_OBJECT

public:
    explicit VisibleArea(QWidget* widget);

    // In the widget's coordinates; empty while it is hidden or out of view.
    QRect rect() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();

    QWidget* m_widget;
    std::vector<QPointer<QWidget>> m_watched;
};
