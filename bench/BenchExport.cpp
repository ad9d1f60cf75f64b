// Runs one export the way the application does: H.264, the source's size, five markers,
// a watermark. Usage: tallyvantage-bench SOURCE OUTPUT WATERMARK.png
#include "Export/ExportError.h"
#include "Export/ExportManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QUuid>

#include <cstdio>

namespace {

// A two-row card with names and points, drawn with text and antialiased shapes like a
// real template.
class BenchScoreboard : public ScoreboardRenderer {
public:
    QSizeF canvasSize(int numSets) const override { return { 260.0 + 34 * numSets, 117 }; }
    void draw(QPainter& p, const SportScoreState& score, QSizeF, QPointF at) const override
    {
        const auto& s = std::get<ScoreState>(score);
        const double width = 240.0 + 34 * double(s.sets.size());
        QPainterPath card;
        card.addRoundedRect(QRectF(at, QSizeF(width, 97)), 8, 8);
        p.fillPath(card, QColor(15, 23, 42, 230));
        p.setPen(Qt::white);
        QFont font(QStringLiteral("Sans"));
        font.setPixelSize(20);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QPointF(at.x() + 12, at.y() + 34), QStringLiteral("Player One"));
        p.drawText(QPointF(at.x() + 12, at.y() + 82), QStringLiteral("Player Two"));
        for (size_t i = 0; i < s.sets.size(); ++i) {
            const double x = at.x() + 160 + 34 * double(i);
            p.drawText(QPointF(x, at.y() + 34), QString::number(s.sets[i].team1));
            p.drawText(QPointF(x, at.y() + 82), QString::number(s.sets[i].team2));
        }
    }
};

SportScoreState scoreWithGames(qint64 team1, qint64 team2)
{
    ScoreState s;
    s.sets = { SetScore { team1, team2, std::nullopt }, SetScore {}, SetScore {} };
    return s;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: tallyvantage-bench SOURCE OUTPUT WATERMARK.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    QFile::remove(output); // the engine never replaces a file
    std::vector<Marker> markers;
    for (int i = 0; i < 5; ++i)
        markers.push_back({ QUuid::createUuid(), 2.0 + 3.0 * i, scoreWithGames(i + 1, i), std::nullopt });
    const BenchScoreboard scoreboard;
    try {
        ExportManager().exportVideo(QString::fromLocal8Bit(argv[1]), output, ExportFormat::h264,
            ExportPreset::original, markers, scoreWithGames(0, 0), scoreboard, QPointF(0.15, 0.10), 1.0, 0,
            std::nullopt, QString::fromLocal8Bit(argv[3]), WatermarkCorner::bottomRight, nullptr, nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
