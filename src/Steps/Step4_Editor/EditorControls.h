#pragma once

#include "Components/Symbols.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// The small controls the editor's bars are made of.
namespace EditorControls {

// A line of plain text in `font` and `color`.
QLabel* label(const QFont& font, const QColor& color, QWidget* parent);

// A borderless button showing a drawn symbol, faded while disabled. `name` says what it
// does, for keyboard and assistive tools; it takes the focus by Tab, not by a click, so
// that a click leaves the editor's keys with the editor.
QToolButton* symbolButton(Symbol symbol, int size, const QString& name, const QColor& color, QWidget* parent);

} // namespace EditorControls
