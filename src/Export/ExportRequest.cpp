/*
 * Builds an export request either from the live app state or from a saved project file. Both paths
 * go through assemble, which refuses a template the sport does not offer, then place, then
 * checkBoardFits, which must run last. The app-state path gives no request when a piece is
 * missing. The project path throws Incomplete naming the first missing piece. Both can throw
 * ExportError from the template check or the board-size check.
 */
#include "Export/ExportRequest.h"

#include "Export/ExportError.h"
#include "Models/AppState.h"
#include "Models/DocumentCoding.h"
#include "Models/ProjectFile.h"
#include "Models/ScoringEngine.h"
#include "Templates/ScoreboardTemplate.h"
#include "Templates/TemplateOffer.h"
#include "Templates/TemplateRegistry.h"
#include "Templates/TemplateRenderer.h"

#include <set>

namespace {

// The parts both builders share; the rules are applied once, here.
ExportRequest assemble(const QString& videoPath, const MatchConfig& config, TemplateID templateID,
    const std::optional<SportScoreState>& initialScore, ExportFormat format, ExportPreset preset,
    const QString& outputPath)
{
    // A template not offered for the match's sport fails the request before any field is filled.
    if (const std::optional<QString> mismatch = TemplateOffer::mismatch(config.sport, templateID))
        throw ExportError::exportFailed(*mismatch);
    ExportRequest request;
    request.videoPath = videoPath;
    request.outputPath = outputPath;
    request.format = format;
    request.preset = preset;
    request.config = config;
    request.templateID = templateID;
    // Without a starting score, the scoring engine's initial score for this configuration is used,
    // so the request always holds one.
    request.initialScore = initialScore ? *initialScore : ScoringEngine::getInitialScore(config);
    return request;
}

void place(ExportRequest& request, QPointF position, double userScale)
{
    request.scoreboardPosition = BoardPlacement::position(position);
    request.scoreboardUserScale = BoardPlacement::userScale(userScale);
}

// A board the render tool refuses to draw (its names thousands of characters long) is
// refused here too, before anything is read or written: an export would otherwise show
// what little of it falls into the frame. Checked for every number of sets a score of the
// export has, at the user's scale: the board's size in the video's own pixels.
void checkBoardFits(const ExportRequest& request)
{
    const ScoreboardTemplate* scoreboard = TemplateRegistry::templateFor(request.templateID);
    if (!scoreboard)
        return;
    // A set holds each distinct set count once, so the board's size is checked once per count, the
    // starting score's count included.
    std::set<qint64> setCounts { qint64(sets(request.initialScore).size()) };
    for (const Marker& marker : request.markers)
        setCounts.insert(qint64(sets(marker.score).size()));
    for (const qint64 count : setCounts) {
        // When imageSize gives no size for this count's canvas at the user's scale, the whole
        // request is refused.
        if (!TemplateRenderer::imageSize(scoreboard->canvasSize(count, request.config), request.scoreboardUserScale))
            throw ExportError::exportFailed(TemplateRenderer::cannotDraw(request.scoreboardUserScale));
    }
}

} // namespace

std::optional<ExportRequest> ExportRequest::fromAppState(
    const AppState& state, ExportFormat format, ExportPreset preset, const QString& outputPath)
{
    // A missing video, configuration or template, or a template the registry does not know, gives
    // no request rather than an error.
    if (!state.videoURL() || !state.matchConfig() || !state.selectedTemplate()
        || !TemplateRegistry::templateFor(*state.selectedTemplate()))
        return std::nullopt;
    ExportRequest request = assemble(state.videoURL()->toLocalFile(), *state.matchConfig(), *state.selectedTemplate(),
        state.initialScore(), format, preset, outputPath);
    request.markers = state.markers();
    place(request, state.scoreboardPosition(), state.scoreboardUserScale());
    request.trimStart = state.trimStart();
    request.trimEnd = state.trimEnd();
    if (state.watermarkURL())
        request.watermarkPath = state.watermarkURL()->toLocalFile();
    request.watermarkCorner = state.watermarkCorner();
    // Runs last because it reads the markers and the user scale set above; run earlier it would
    // check only the starting score at default placement.
    checkBoardFits(request);
    return request;
}

ExportRequest ExportRequest::fromProject(const ProjectFile& project, const QUrl& documentURL, ExportFormat format,
    ExportPreset preset, const QString& outputPath)
{
    // The checks run in this order, so only the first missing piece is reported.
    if (!project.videoPath)
        throw Incomplete("The project has no video.");
    if (!project.matchConfig)
        throw Incomplete("The project has no match configuration.");
    if (!project.selectedTemplate)
        throw Incomplete("The project has no template.");
    if (!TemplateRegistry::templateFor(*project.selectedTemplate))
        throw Incomplete("The project's template is unknown.");
    // Stored paths are resolved against the document's URL before being turned into local file
    // paths.
    ExportRequest request = assemble(ProjectFile::fileURL(*project.videoPath, documentURL).toLocalFile(),
        *project.matchConfig, *project.selectedTemplate, project.initialScore, format, preset, outputPath);
    request.markers = project.markers;
    // A project without a saved scale is placed at scale 1.0.
    place(request, DocumentCoding::restoredScoreboardPosition(project.scoreboardPositionX, project.scoreboardPositionY),
        project.scoreboardUserScale.value_or(1.0));
    request.trimStart = project.trimStart;
    request.trimEnd = project.trimEnd;
    if (project.watermarkPath)
        request.watermarkPath = ProjectFile::fileURL(*project.watermarkPath, documentURL).toLocalFile();
    // A project without a saved corner puts the watermark at the bottom right.
    request.watermarkCorner = project.watermarkCorner.value_or(WatermarkCorner::bottomRight);
    checkBoardFits(request);
    return request;
}
