#pragma once

#include <QColor>

// The five colours of one scoreboard row.
struct RowColors {
    QColor bg; // name cell and the second, fourth ... set cell
    QColor text; // name, set counts, tie-break marks
    QColor accent; // first, third, fifth ... set cell
    QColor gameCell;
    QColor gameText;

    bool operator==(const RowColors&) const = default;
};

// Colours are given as red, green, blue and alpha from 0 to 1.
inline QColor rgba(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
