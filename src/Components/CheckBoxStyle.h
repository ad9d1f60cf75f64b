#pragma once

#include <QProxyStyle>

// The application's style with the box of a checkbox outlined in the secondary text colour:
// the style's own frame is a shade of the window colour and all but vanishes on the dark
// sheets. Set it on a checkbox with QWidget::setStyle; it belongs to `parent`, which must
// outlive the checkbox (its window).
class CheckBoxStyle final : public QProxyStyle {
    Q_OBJECT

public:
    explicit CheckBoxStyle(QObject* parent);

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
};
