#pragma once

#include <QAbstractButton>

// A button of our own drawing whose checked state, when it has one, shows a value kept in
// the model (the chosen point, the serving side, the selected marker or card). A press, by
// the mouse, the keyboard or an assistive tool, only emits clicked: the button never
// toggles itself, and its owner sets the checked state from the model.
//
// Assistive technology sees a button named after its accessible name, else its text,
// announced as checked while it is; its one action, "Press", is a click. (Qt's own
// interface would offer "Toggle" on a checkable button, which flips the look and leaves
// the model alone.)
class ModelButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ModelButton(QWidget* parent = nullptr);

protected:
    void nextCheckState() override { }
};
