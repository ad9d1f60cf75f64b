// tallyvantage-export PROJECT.tvp -o OUT [--format h264|hevc|prores]
//                     [--preset original|youtube4k|twitter1080p|instagram916]
// Exports the project's video with its scoreboard as the application would. Progress and
// the time left go to stderr; Ctrl+C stops and removes the partial file; a failure exits
// with 1 and the engine's text.
#include "Export/ExportError.h"
#include "Export/ExportManager.h"
#include "Export/FrameDrawing.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Models/DocumentCoding.h"
#include "Models/ProjectFile.h"
#include "Models/ScoringEngine.h"
#include "Templates/TemplateRegistry.h"
#include "Utils/TimeFormatter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

std::atomic<bool> interrupted { false };
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt(int)
{
    interrupted.store(true);
}

int usage()
{
    std::fprintf(stderr,
        "usage: tallyvantage-export PROJECT.tvp -o OUT [--format h264|hevc|prores]\n"
        "                           [--preset original|youtube4k|twitter1080p|instagram916]\n");
    return 2;
}

int failWith(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

template <typename E>
std::optional<E> caseNamed(const QString& name, std::initializer_list<std::pair<const char*, E>> cases)
{
    for (const auto& [text, value] : cases)
        if (name == QLatin1String(text))
            return value;
    return std::nullopt;
}

// "[#########...........]  45%  0:12 left"
void showProgress(double fraction, qint64 elapsedMs)
{
    constexpr int kWidth = 30;
    const int filled = int(fraction * kWidth);
    QString bar = QString(filled, QLatin1Char('#')) + QString(kWidth - filled, QLatin1Char('.'));
    QString left = QStringLiteral("--:--");
    if (fraction > 0.005)
        left = TimeFormatter::hmmss(elapsedMs / 1000.0 * (1 - fraction) / fraction);
    std::fprintf(stderr, "\r[%s] %3d%%  %s left ", bar.toLatin1().constData(), int(fraction * 100),
        left.toLatin1().constData());
    std::fflush(stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QString projectPath, outputPath;
    ExportFormat format = ExportFormat::h264;
    ExportPreset preset = ExportPreset::original;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("-o") && hasValue) {
            outputPath = args[++i];
        } else if (arg == QLatin1String("--format") && hasValue) {
            const auto f = caseNamed<ExportFormat>(args[++i],
                { { "h264", ExportFormat::h264 }, { "hevc", ExportFormat::hevc }, { "prores", ExportFormat::prores } });
            if (!f)
                return usage();
            format = *f;
        } else if (arg == QLatin1String("--preset") && hasValue) {
            const auto p = caseNamed<ExportPreset>(args[++i],
                { { "original", ExportPreset::original }, { "youtube4k", ExportPreset::youtube4k },
                    { "twitter1080p", ExportPreset::twitter1080p }, { "instagram916", ExportPreset::instagram916 } });
            if (!p)
                return usage();
            preset = *p;
        } else if (projectPath.isEmpty() && !arg.startsWith(QLatin1Char('-'))) {
            projectPath = arg;
        } else {
            return usage();
        }
    }
    if (projectPath.isEmpty() || outputPath.isEmpty())
        return usage();

    const QUrl documentURL = QUrl::fromLocalFile(QFileInfo(projectPath).absoluteFilePath());
    ProjectFile project;
    try {
        project = ProjectFile::load(documentURL);
    } catch (const std::exception& e) {
        return failWith(QString::fromUtf8(e.what()));
    }
    if (!project.videoPath)
        return failWith(QStringLiteral("The project has no video."));
    if (!project.matchConfig)
        return failWith(QStringLiteral("The project has no match configuration."));
    if (!project.selectedTemplate)
        return failWith(QStringLiteral("The project has no template."));
    const ScoreboardTemplate* scoreboardTemplate = TemplateRegistry::templateFor(*project.selectedTemplate);
    if (!scoreboardTemplate)
        return failWith(QStringLiteral("The project's template is unknown."));

    const MatchConfig& config = *project.matchConfig;
    const QString videoPath = ProjectFile::fileURL(*project.videoPath, documentURL).toLocalFile();
    std::optional<QString> watermarkPath;
    if (project.watermarkPath)
        watermarkPath = ProjectFile::fileURL(*project.watermarkPath, documentURL).toLocalFile();

    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    QElapsedTimer clock;
    clock.start();
    try {
        const QString written = ExportManager().exportVideo(videoPath, QFileInfo(outputPath).absoluteFilePath(),
            format, preset, project.markers, project.initialScore.value_or(ScoringEngine::getInitialScore(config)),
            config, *scoreboardTemplate,
            DocumentCoding::restoredScoreboardPosition(project.scoreboardPositionX, project.scoreboardPositionY),
            project.scoreboardUserScale.value_or(1.0), project.trimStart, project.trimEnd, watermarkPath,
            project.watermarkCorner.value_or(WatermarkCorner::bottomRight), [] { return interrupted.load(); },
            [&](double fraction) { showProgress(fraction, clock.elapsed()); });
        std::fprintf(stderr, "\n");
        std::printf("%s\n", written.toLocal8Bit().constData());
        return 0;
    } catch (const ExportCancelled&) {
        std::fprintf(stderr, "\nCancelled; nothing was written.\n");
        return 130;
    } catch (const ExportError& e) {
        std::fprintf(stderr, "\n");
        return failWith(e.errorDescription());
    }
}
