// Runs one export the way the application does: H.264, the source's size, five markers,
// a watermark, the classic template. Usage: tallyvantage-bench SOURCE OUTPUT WATERMARK.png
#include "Export/ExportError.h"
#include "Export/ExportManager.h"
#include "Templates/TemplateRegistry.h"

#include <QFile>
#include <QGuiApplication>
#include <QUuid>

#include <cstdio>

namespace {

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
    MatchConfig config;
    config.numberOfSets = 3;
    config.team1.player1 = QStringLiteral("Player One");
    config.team2.player1 = QStringLiteral("Player Two");
    try {
        ExportManager().exportVideo(QString::fromLocal8Bit(argv[1]), output, ExportFormat::h264,
            ExportPreset::original, markers, scoreWithGames(0, 0), config,
            *TemplateRegistry::templateFor(TemplateID::classic), QPointF(0.15, 0.10), 1.0, 0,
            std::nullopt, QString::fromLocal8Bit(argv[3]), WatermarkCorner::bottomRight, nullptr, nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
