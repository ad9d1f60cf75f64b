/*
 * A frame one pixel high that stretches across, filled with the separator colour.
 */
#include "Components/Divider.h"

#include "Components/Palette.h"
#include "Utils/DesignTokens.h"

Divider::Divider(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Palette::fillBackground(this, DS::separator);
}
