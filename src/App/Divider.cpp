/*
 * Draws a one-pixel horizontal line that stretches across its width, filled with the separator
 * colour through the palette's Window role.
 */
#include "App/Divider.h"

#include "Utils/DesignTokens.h"

Divider::Divider(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, DS::separator);
    setPalette(p);
}
