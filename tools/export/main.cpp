// tallyvantage-export PROJECT.tvp -o OUT [--format h264|hevc|prores]
//                     [--preset original|youtube4k|twitter1080p|instagram916]
// Exports the project's video with its scoreboard as the application would. Progress and
// the time left go to standard error, the path of the written file to standard output.
// SIGINT, SIGTERM, SIGHUP and SIGPIPE stop the export, remove its partial file and exit
// with 128 + the signal's number; a failure (a full disk, or a file-size limit reached)
// exits with 1, the engine's text and a second line naming the file and the cause.
#include "../ToolMain.h"

#include "Export/ExportError.h"
#include "Export/ExportManager.h"
#include "Export/ExportRequest.h"
#include "Models/ProjectFile.h"
#include "Platform/Diagnostics.h"
#include "Platform/Media/MediaLibrary.h"
#include "Platform/ProcessSignals.h"
#include "Utils/TimeFormatter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* kName = "tallyvantage-export";
constexpr const char* kUsage
    = "usage: tallyvantage-export PROJECT.tvp -o OUT [--format h264|hevc|prores]\n"
      "                           [--preset original|youtube4k|twitter1080p|instagram916]\n"
      "Exports the project's video with its scoreboard. OUT ends in .mp4 (h264, hevc) or .mov\n"
      "(prores); a taken name gets \"_2\", \"_3\"... The written file's path goes to standard\n"
      "output, progress to standard error.\n";

int usage(const char* problem = nullptr)
{
    if (problem)
        std::fprintf(stderr, "%s: %s\n", kName, problem);
    std::fputs(kUsage, stderr);
    return 2;
}

int failWith(const QString& text, const QString& detail = {})
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s: %s\n", kName, detail.toLocal8Bit().constData());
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
    std::fprintf(
        stderr, "\r[%s] %3d%%  %s left ", bar.toLatin1().constData(), int(fraction * 100), left.toLatin1().constData());
    std::fflush(stderr);
}

int run(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    MediaLibrary::initialize();

    QString projectPath, outputPath;
    ExportFormat format = ExportFormat::h264;
    ExportPreset preset = ExportPreset::original;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == QLatin1String("-o") && hasValue) {
            outputPath = args[++i];
        } else if (arg == QLatin1String("--format") && hasValue) {
            const auto f = caseNamed<ExportFormat>(args[++i],
                { { "h264", ExportFormat::h264 }, { "hevc", ExportFormat::hevc }, { "prores", ExportFormat::prores } });
            if (!f)
                return usage("unknown format");
            format = *f;
        } else if (arg == QLatin1String("--preset") && hasValue) {
            const auto p = caseNamed<ExportPreset>(args[++i],
                { { "original", ExportPreset::original }, { "youtube4k", ExportPreset::youtube4k },
                    { "twitter1080p", ExportPreset::twitter1080p }, { "instagram916", ExportPreset::instagram916 } });
            if (!p)
                return usage("unknown preset");
            preset = *p;
        } else if (projectPath.isEmpty() && !arg.startsWith(QLatin1Char('-'))) {
            projectPath = arg;
        } else {
            return usage(qPrintable(QStringLiteral("unknown argument: %1").arg(arg)));
        }
    }
    if (projectPath.isEmpty() || outputPath.isEmpty())
        return usage("missing the project document or -o OUT");
    // The container follows the format; a ".mp4" holding ProRes would mislead every player.
    if (QFileInfo(outputPath).suffix().toLower() != fileExtension(format)) {
        std::fprintf(stderr, "%s: %s: %s writes .%s files; name the output so, or choose another --format\n", kName,
            qPrintable(outputPath), qPrintable(rawValue(format)), qPrintable(fileExtension(format)));
        return 2;
    }

    const QUrl documentURL = QUrl::fromLocalFile(QFileInfo(projectPath).absoluteFilePath());
    ExportRequest request;
    try {
        request = ExportRequest::fromProject(
            ProjectFile::load(documentURL), documentURL, format, preset, QFileInfo(outputPath).absoluteFilePath());
    } catch (const ProjectFileError& e) {
        return failWith(e.message());
    } catch (const ExportRequest::Incomplete& e) {
        return failWith(QString::fromUtf8(e.what()));
    } catch (const ExportError& e) {
        return failWith(e.errorDescription(), e.detail());
    }

    // A closed terminal (SIGHUP) or a closed pipe for the progress (SIGPIPE) ends the
    // export as Ctrl+C does: nothing half-written stays behind. The first one caught makes
    // the exit status.
    const ProcessSignals stopSignals({ SIGINT, SIGTERM, SIGHUP, SIGPIPE });
    ExportCancelToken stopping([&] { return stopSignals.caught() != 0; });
    QElapsedTimer clock;
    clock.start();
    try {
        const QString written = ExportManager().exportVideo(
            request, stopping, [&](double fraction) { showProgress(fraction, clock.elapsed()); });
        std::fprintf(stderr, "\n");
        std::printf("%s\n", written.toLocal8Bit().constData());
        return 0;
    } catch (const ExportCancelled&) {
        std::fprintf(stderr, "\nCancelled; nothing was written.\n");
        return 128 + stopSignals.caught();
    } catch (const ExportError& e) {
        std::fprintf(stderr, "\n");
        return failWith(e.errorDescription(), e.detail());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Standard output carries the tool's result alone.
    Diagnostics::useStandardError();
    return runTool(kName, [&] { return run(argc, argv); });
}
