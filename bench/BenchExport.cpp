// Writes the benchmark's project document: the given clip with five markers, a watermark
// and the classic template, exported as H.264 at the source's size, whole or trimmed.
// run.d/bench then times `tallyvantage-export` on it, the very export `./run export` runs.
// Usage: tallyvantage-bench SOURCE WATERMARK.png PROJECT.tvp [TRIM_START TRIM_END]
#include "../tools/ToolMain.h"

#include "Models/ProjectFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUuid>

#include <cstdio>
#include <cstring>

namespace {

// Printed to stdout for --help or -h, and to stderr for a wrong argument count.
constexpr const char* kUsage = "usage: tallyvantage-bench SOURCE WATERMARK.png PROJECT.tvp [TRIM_START TRIM_END]\n"
                               "Writes the export benchmark's project document for SOURCE, trimmed to\n"
                               "TRIM_START-TRIM_END seconds when given.\n";

// Only the first set carries games; the other two are default-constructed.
SportScoreState scoreWithGames(qint64 team1, qint64 team2)
{
    ScoreState s;
    s.sets = { SetScore { team1, team2, std::nullopt }, SetScore {}, SetScore {} };
    return s;
}

int run(int argc, char* argv[])
{
    // Help is recognised only when it is the sole argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Three or five arguments: source, watermark and project, optionally followed by both trim
    // bounds.
    if (argc != 4 && argc != 6) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Falls back to the offscreen platform only when the caller set none, so the tool runs without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    ProjectFile project;
    project.selectedSport = SportID::tennis;
    project.selectedTemplate = TemplateID::classic;
    MatchConfig config;
    config.numberOfSets = 3;
    config.team1.player1 = QStringLiteral("Player One");
    config.team2.player1 = QStringLiteral("Player Two");
    project.matchConfig = config;
    for (int i = 0; i < 5; ++i)
        project.markers.push_back({ QUuid::createUuid(), 2.0 + 3.0 * i, scoreWithGames(i + 1, i), std::nullopt });
    project.initialScore = scoreWithGames(0, 0);
    project.scoreboardPositionX = 0.15;
    project.scoreboardPositionY = 0.10;
    project.scoreboardUserScale = 1.0;
    // Paths are made absolute against the current directory, so the saved document does not depend
    // on where it is later read from.
    project.videoPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    project.watermarkPath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    project.watermarkCorner = WatermarkCorner::bottomRight;
    if (argc == 6) {
        project.trimStart = QByteArray(argv[4]).toDouble();
        project.trimEnd = QByteArray(argv[5]).toDouble();
    }
    project.save(QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath()));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return runTool("tallyvantage-bench", [&] { return run(argc, argv); });
}
