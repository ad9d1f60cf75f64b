#pragma once

#include "Export/ScoreboardRenderer.h"

#include <QColor>

#include <atomic>

// A scoreboard that fills its card with one flat colour chosen by the score (team 1's
// current game points), so that frames show which score was drawn on them.
class FakeScoreboard : public ScoreboardRenderer {
public:
    static constexpr int kCardWidth = 100, kCardHeight = 40;

    static QColor colourFor(qint64 points)
    {
        static const QColor colours[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta };
        return colours[points % 5];
    }
    static SportScoreState score(qint64 points)
    {
        PointScoreState s;
        s.sets = { SetScore {} };
        s.currentGame.team1 = points;
        return s;
    }

    QSizeF canvasSize(int) const override { return { kCardWidth + 20.0, kCardHeight + 20.0 }; }
    void draw(QPainter& painter, const SportScoreState& s, QSizeF, QPointF at) const override
    {
        ++draws;
        painter.fillRect(QRectF(at, QSizeF(kCardWidth, kCardHeight)), colourFor(std::get<PointScoreState>(s).currentGame.team1));
    }

    mutable std::atomic<int> draws { 0 };
};
