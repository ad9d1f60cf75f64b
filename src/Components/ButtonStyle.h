#pragma once

class QAbstractButton;
class QColor;

// The button looks the screens name: bordered (a quiet framed button), prominent (the
// screen's main action, filled with the accent colour) and borderless (text only, in a
// colour of its own). Each keeps the button's font, so a screen sets the text style first
// or after; a disabled button is drawn dimmed and a focused one with an accent frame.
namespace ButtonStyle {

void bordered(QAbstractButton* button);
// The same with its text tinted (a red Cancel that stops work in progress).
void bordered(QAbstractButton* button, const QColor& tint);
void prominent(QAbstractButton* button);
void borderless(QAbstractButton* button, const QColor& color);

} // namespace ButtonStyle
