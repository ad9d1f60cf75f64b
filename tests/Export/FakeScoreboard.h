#pragma once

#include "Export/ScoreboardRenderer.h"

#include <QColor>
#include <QImage>

#include <atomic>
#include <cstdlib>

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

    // The score whose colour a pixel of a written frame shows, or -1.
    static int scoreShown(const QImage& frame, QPoint at)
    {
        const QColor c = frame.pixelColor(at);
        for (int k = 0; k < 5; ++k) {
            const QColor want = colourFor(k);
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue())
                < 90)
                return k;
        }
        return -1;
    }

    QSizeF canvasSize(int) const override { return { kCardWidth + 20.0, kCardHeight + 20.0 }; }
    void draw(QPainter& painter, const SportScoreState& s, QSizeF, QPointF at) const override
    {
        ++draws;
        painter.fillRect(QRectF(at, QSizeF(kCardWidth, kCardHeight)), colourFor(std::get<PointScoreState>(s).currentGame.team1));
    }

    mutable std::atomic<int> draws { 0 };
};
