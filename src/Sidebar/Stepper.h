#pragma once

#include "Sidebar/Binding.h"
#include "Utils/Language.h"

#include <QWidget>

#include <functional>

class PlainButton;
class QLabel;

// A count with up and down arrows, bound to a value kept elsewhere. The label shows the
// bound value as it is, also outside the range (a 120 from a document reads 120); nothing is
// written but by a click, which writes the value one step up or down, kept within
// 0 to 99, once through the binding. An arrow that could not move the value is disabled.
// It shows the value from its owner's first refresh on.
class Stepper final : public QWidget {
    Q_OBJECT

public:
    explicit Stepper(Binding<qint64> value, QWidget* parent = nullptr);

    // The label's text for a value, from the next refresh on; the decimal number unless told
    // otherwise.
    void setLabelFormat(std::function<QString(qint64)> format);
    void setLabelWidth(int width);
    void setLabelColor(const QColor& color);
    // What the count is ("Set 2 Team 2"): the arrows are named from it in `language`
    // ("Set 2 Team 2 up", "Set 2 Team 2 down" in English).
    void setName(const QString& name, Language language);

    // Shows the bound value again; writes nothing.
    void refresh();
    // Shows `value`, which the owner read from where the binding reads it: a score of many
    // sets is then looked up once for all its steppers.
    void showValue(qint64 value);

    QLabel* label() const { return m_label; }
    PlainButton* upButton() const { return m_up; }
    PlainButton* downButton() const { return m_down; }

private:
    void step(qint64 delta);

    Binding<qint64> m_value;
    std::function<QString(qint64)> m_format;
    QLabel* m_label;
    PlainButton* m_up;
    PlainButton* m_down;
};
