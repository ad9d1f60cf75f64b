#pragma once

#include "Export/ExportFormat.h"
#include "Export/ExportPreset.h"
#include "Models/BoardPlacement.h"
#include "Models/Types.h"

#include <QPointF>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>
#include <vector>

class AppState;
struct ProjectFile;

// Everything one export needs, copied when it starts: later changes to the window's state
// never reach a running export. The export sheet builds it from the window's state and
// the export tool from a project document, both through the rules here, so the two
// cannot drift apart.
struct ExportRequest {
    QString videoPath; // local file
    QString outputPath; // the wanted name; the engine adds "_2", "_3"... when it is taken
    ExportFormat format = ExportFormat::h264;
    ExportPreset preset = ExportPreset::original;
    std::vector<Marker> markers;
    SportScoreState initialScore;
    MatchConfig config; // its logoURL names the club logo
    TemplateID templateID = TemplateID::classic;
    // As BoardPlacement draws them: the builders below store the values it reads.
    QPointF scoreboardPosition = BoardPlacement::kDefaultPosition; // canvas centre as fractions of the frame
    double scoreboardUserScale = 1.0;
    double trimStart = 0;
    std::optional<double> trimEnd; // none: to the end of the video
    std::optional<QString> watermarkPath; // local file; none: no watermark
    WatermarkCorner watermarkCorner = WatermarkCorner::bottomRight;

    bool operator==(const ExportRequest&) const = default;

    // What the export sheet starts: the window's video, match, template, markers, initial
    // score (or the match's all-zero one), placement, trim and watermark. None when the
    // video, the match configuration or the template is missing (the sheet then does
    // nothing). Throws ExportError when the template is not one of the match's sport (it
    // would draw no scoreboard at all), or when the board of a score of the export cannot
    // be drawn at the user's scale (TemplateRenderer::imageSize: the render tool's rule).
    static std::optional<ExportRequest> fromAppState(
        const AppState& state, ExportFormat format, ExportPreset preset, const QString& outputPath);

    // What the export tool runs: the document's own values, its paths taken from the
    // document's folder when relative. Throws Incomplete naming what the document lacks,
    // and ExportError as fromAppState() does.
    static ExportRequest fromProject(const ProjectFile& project, const QUrl& documentURL, ExportFormat format,
        ExportPreset preset, const QString& outputPath);

    class Incomplete : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
};
