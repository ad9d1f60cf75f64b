#pragma once

#include <QTest>
#include <QWidget>

// Presses `key` on `widget` as a keyboard sends it: Enter comes from the keypad, Return from
// the main block.
inline void pressKey(QWidget* widget, Qt::Key key)
{
    QTest::keyClick(widget, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}
