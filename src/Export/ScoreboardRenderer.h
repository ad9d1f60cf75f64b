#pragma once

#include "Models/Types.h"

#include <QPainter>
#include <QPointF>
#include <QSizeF>

// What the export needs of a scoreboard style: the size of its canvas for a number of sets
// and the drawing of its card. The templates are adapted to it; tests and the benchmark
// hand in simple stand-ins.
class ScoreboardRenderer {
public:
    virtual ~ScoreboardRenderer() = default;

    // The canvas in drawing units: the card plus a margin of 10 units on every side.
    virtual QSizeF canvasSize(int numSets) const = 0;
    // Draws the card for `score` with its top-left corner at `at`; `canvas` is the whole
    // frame in drawing units.
    virtual void draw(QPainter& painter, const SportScoreState& score, QSizeF canvas, QPointF at) const = 0;
};
