#include "Export/ExportRequest.h"

#include "Export/ExportError.h"
#include "Models/AppState.h"
#include "Models/DocumentCoding.h"
#include "Models/ProjectFile.h"
#include "Models/ScoringEngine.h"
#include "Templates/TemplateOffer.h"
#include "Templates/TemplateRegistry.h"

#include <cmath>

namespace {

// The parts both builders share; the rules are applied once, here.
ExportRequest assemble(const QString& videoPath, const MatchConfig& config, TemplateID templateID,
    const std::optional<SportScoreState>& initialScore, ExportFormat format, ExportPreset preset,
    const QString& outputPath)
{
    if (const std::optional<QString> mismatch = TemplateOffer::mismatch(config.sport, templateID))
        throw ExportError::exportFailed(*mismatch);
    ExportRequest request;
    request.videoPath = videoPath;
    request.outputPath = outputPath;
    request.format = format;
    request.preset = preset;
    request.config = config;
    request.templateID = templateID;
    request.initialScore = initialScore ? *initialScore : ScoringEngine::getInitialScore(config);
    return request;
}

void place(ExportRequest& request, QPointF position, double userScale)
{
    request.scoreboardPosition = ExportRequest::usablePosition(position);
    request.scoreboardUserScale = ExportRequest::boundedUserScale(userScale);
}

} // namespace

double ExportRequest::boundedUserScale(double scale)
{
    if (!std::isfinite(scale))
        return 1.0;
    if (!(scale > 0))
        return 0.1;
    return std::min(scale, kMaxScoreboardUserScale);
}

QPointF ExportRequest::usablePosition(QPointF position)
{
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
        return { 0.15, 0.10 };
    return position;
}

std::optional<ExportRequest> ExportRequest::fromAppState(
    const AppState& state, ExportFormat format, ExportPreset preset, const QString& outputPath)
{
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
    return request;
}

ExportRequest ExportRequest::fromProject(const ProjectFile& project, const QUrl& documentURL, ExportFormat format,
    ExportPreset preset, const QString& outputPath)
{
    if (!project.videoPath)
        throw Incomplete("The project has no video.");
    if (!project.matchConfig)
        throw Incomplete("The project has no match configuration.");
    if (!project.selectedTemplate)
        throw Incomplete("The project has no template.");
    if (!TemplateRegistry::templateFor(*project.selectedTemplate))
        throw Incomplete("The project's template is unknown.");
    ExportRequest request = assemble(ProjectFile::fileURL(*project.videoPath, documentURL).toLocalFile(),
        *project.matchConfig, *project.selectedTemplate, project.initialScore, format, preset, outputPath);
    request.markers = project.markers;
    place(request, DocumentCoding::restoredScoreboardPosition(project.scoreboardPositionX, project.scoreboardPositionY),
        project.scoreboardUserScale.value_or(1.0));
    request.trimStart = project.trimStart;
    request.trimEnd = project.trimEnd;
    if (project.watermarkPath)
        request.watermarkPath = ProjectFile::fileURL(*project.watermarkPath, documentURL).toLocalFile();
    request.watermarkCorner = project.watermarkCorner.value_or(WatermarkCorner::bottomRight);
    return request;
}
