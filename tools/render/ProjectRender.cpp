/*
 * Runs the project branch of the render tool. `parse` turns the arguments into `Options`.
 * `renderProject` then loads the project document, finds the score in force at the requested time
 * through a chain of fallbacks, and prints it as JSON, draws it, or does both. Drawing builds a
 * `TemplatePayload` from the score and the match configuration, sizes the canvas from the number
 * of sets, adds the logo at the board's size, and hands everything to `writePayloadImage`. Every
 * failure goes through `fail`: argument mistakes return status 2 and all other failures return 1.
 */
#include "ProjectRender.h"

#include "RenderOutput.h"

#include "Export/FrameDrawing.h"
#include "Models/ProjectFile.h"
#include "Models/ScoringEngine.h"
#include "Templates/TemplateOffer.h"
#include "Templates/TemplateRegistry.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>
#include <optional>

namespace {

// The parsed command line. `time` has no usable default, so `parse` tracks separately whether
// `--time` was given; `scale` stays 1 unless `--scale` gives a positive number.
struct Options {
    QString project;
    double time = 0;
    double scale = 1;
    QString output;
    bool printScore = false;
};

// Writes the message under the tool's name on standard error and returns `status`, so callers can
// write `return fail(...)`; the status is 1 unless given.
int fail(const QString& message, int status = 1)
{
    QTextStream(stderr) << "tallyvantage-render: " << message << '\n';
    return status;
}

// Accepts only text that converts wholly to a finite double. Text such as "12s" fails to convert,
// and a non-finite result is refused too, so no later step sees a time or scale that is not a real
// number.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Fills `options`; on a mistake returns the message.
std::optional<QString> parse(const QStringList& args, Options& options)
{
    // Tracked apart from `options.time` because 0 is a valid time, so the value alone cannot show
    // whether `--time` was given.
    bool haveTime = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Takes the following argument by advancing `i`, so the loop skips over it. At the end of
        // the list it gives nullopt, and the flag is then reported as missing its value.
        const auto value = [&]() -> std::optional<QString> {
            return i + 1 < args.size() ? std::optional<QString>(args[++i]) : std::nullopt;
        };
        if (arg == QLatin1String("--time") || arg == QLatin1String("--scale")) {
            const auto text = value();
            // A missing value and a non-numeric one produce the same message.
            const auto parsed = text ? number(*text) : std::nullopt;
            if (!parsed)
                return QStringLiteral("%1 needs a number").arg(arg);
            if (arg == QLatin1String("--time")) {
                options.time = *parsed;
                haveTime = true;
            } else {
                // Only positive scales pass; the picture is the canvas size times this scale, so
                // 0.5 halves it and 2 doubles it.
                if (*parsed <= 0)
                    return QStringLiteral("--scale must be above 0");
                options.scale = *parsed;
            }
        } else if (arg == QLatin1String("-o")) {
            const auto text = value();
            if (!text)
                return QStringLiteral("-o needs a file name");
            // The extension is checked here, so a bad output name fails before the project is
            // loaded or drawn.
            if (!imageFormatFor(*text))
                return QStringLiteral("-o %1: cannot write that kind of file; use a .png or .jpg name").arg(*text);
            options.output = *text;
        } else if (arg == QLatin1String("--print-score")) {
            options.printScore = true;
        } else if (arg.startsWith(QLatin1Char('-')) || !options.project.isEmpty()) {
            return QStringLiteral("unknown argument: %1").arg(arg);
        } else {
            options.project = arg;
        }
    }
    // These checks run after the loop, so flags may come in any order around the project name.
    if (options.project.isEmpty())
        return QStringLiteral("missing the project document");
    if (!haveTime)
        return QStringLiteral("missing --time");
    // At least one result is required; -o and --print-score together are accepted and both are
    // done.
    if (options.output.isEmpty() && !options.printScore)
        return QStringLiteral("missing -o OUT.png or --print-score");
    return std::nullopt;
}

// At the size the board drawn at `scale` shows it.
QImage logoOf(const MatchConfig& config, double scale)
{
    // Only a local file URL is loaded. A missing or non-local logo URL gives a null image, and the
    // board is drawn without a logo and without a warning.
    if (!config.logoURL || !config.logoURL->isLocalFile())
        return {};
    const QString path = config.logoURL->toLocalFile();
    QString problem;
    // The logo is decoded at the side `FrameDrawing::logoSide` gives for this scale, so it matches
    // the size the scaled board shows it at.
    const QImage logo = FrameDrawing::loadLogo(path, FrameDrawing::logoSide(scale), &problem);
    // A logo that is set but cannot be read only produces a warning; the render still goes ahead
    // with a null image.
    if (logo.isNull())
        QTextStream(stderr) << "tallyvantage-render: logo " << path << " could not be read (" << problem
                            << "); drawn without it\n";
    return logo;
}

} // namespace

int renderProject(const QStringList& args)
{
    Options options;
    // Status 2 marks a usage mistake; main prints the usage text after it.
    if (const auto mistake = parse(args, options))
        return fail(*mistake, 2);

    ProjectFile project;
    try {
        // Made absolute so that a relative path on the command line resolves against the current
        // folder.
        project = ProjectFile::load(QUrl::fromLocalFile(QFileInfo(options.project).absoluteFilePath()));
    } catch (const ProjectFileError& e) {
        return fail(e.message());
    }

    // Fallback order: the latest marker begun at options.time, then the project's saved initial
    // score, then the initial score ScoringEngine derives from the match configuration.
    std::optional<SportScoreState> score = ScoringEngine::resolveScoreAtTime(project.markers, options.time);
    if (!score)
        score = project.initialScore;
    if (!score && project.matchConfig)
        score = ScoringEngine::getInitialScore(*project.matchConfig);
    if (!score)
        return fail(QStringLiteral("no score at %1 s: no marker has begun, and the project has neither an initial "
                                   "score nor a match configuration")
                        .arg(options.time));

    // Printed before any drawing, so when both outputs are asked for, the JSON still appears even
    // if the drawing fails later.
    if (options.printScore)
        QTextStream(stdout) << QJsonDocument(Json::encode(*score).toObject()).toJson(QJsonDocument::Compact) << '\n';
    // With --print-score alone the run ends here, needing neither a template nor a configuration.
    if (options.output.isEmpty())
        return 0;

    // The template and configuration are required only for drawing, so they are checked after the
    // score has been printed.
    if (!project.selectedTemplate)
        return fail(QStringLiteral("the project has no template to draw with"));
    if (!project.matchConfig)
        return fail(QStringLiteral("the project has no match configuration to draw"));
    const ScoreboardTemplate* scoreboard = TemplateRegistry::templateFor(*project.selectedTemplate);
    if (!scoreboard)
        return fail(QStringLiteral("no template %1").arg(rawValue(*project.selectedTemplate)));
    // Another sport's template draws nothing of this match's score: no blank picture.
    if (const auto mismatch = TemplateOffer::mismatch(project.matchConfig->sport, *project.selectedTemplate))
        return fail(*mismatch);

    TemplatePayload payload;
    payload.score = *score;
    payload.config = *project.matchConfig;
    // The canvas size depends on how many sets the score holds and on the configuration, so two
    // scores of the same project can give boards of different sizes.
    payload.canvasSize = scoreboard->canvasSize(qint64(sets(*score).size()), payload.config);
    payload.logo = logoOf(payload.config, options.scale);
    QString error;
    if (!writePayloadImage(*scoreboard, payload, options.scale, options.output, error))
        return fail(error);
    return 0;
}
