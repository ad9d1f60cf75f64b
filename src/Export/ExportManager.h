#pragma once

#include "Export/ExportFormat.h"
#include "Export/ExportPreset.h"
#include "Export/ScoreboardRenderer.h"
#include "Models/Types.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The export engine: reads the source over the trim span, puts the watermark and the
// scoreboard of the score in force on every frame, and writes a new file with the chosen
// codec and one AAC track mixing all the source's audio.
//
// Stateless; one call runs one whole export on the calling thread (never the main thread)
// and returns the path of the finished file. Decoding, drawing and encoding overlap on
// threads of their own. `isCancelled` is polled often and must be cheap; `onProgress` is
// called on the calling thread, at most once per whole percent, never above 0.95 while
// frames are written and with exactly 1.0 once the file is finished.
//
// The file is written under a temporary name and renamed when complete; an existing file
// is never replaced: when `outputPath` is taken, "_2", "_3", ... is added before the
// extension. Nothing is left behind on failure or cancellation.
//
// Throws ExportError, or ExportCancelled when `isCancelled` answered true.
class ScoreboardTemplate;

class ExportManager {
public:
    using IsCancelled = std::function<bool()>;
    using OnProgress = std::function<void(double)>;

    // The engine's one operation (`export` is a C++ keyword): `scoreboardTemplate` draws for
    // `config`, with the club logo of `config.logoURL` decoded once for the whole export.
    QString exportVideo(const QString& videoPath, const QString& outputPath, ExportFormat format, ExportPreset preset,
        const std::vector<Marker>& markers, const SportScoreState& initialScore, const MatchConfig& config,
        const ScoreboardTemplate& scoreboardTemplate, QPointF scoreboardPosition, double scoreboardUserScale,
        double trimStart, std::optional<double> trimEnd, const std::optional<QString>& watermarkPath,
        WatermarkCorner watermarkCorner, const IsCancelled& isCancelled, const OnProgress& onProgress) const;

    // The same with any scoreboard drawing in place of a template and its match.
    QString exportVideo(const QString& videoPath, const QString& outputPath, ExportFormat format, ExportPreset preset,
        const std::vector<Marker>& markers, const SportScoreState& initialScore, const ScoreboardRenderer& scoreboard,
        QPointF scoreboardPosition, double scoreboardUserScale, double trimStart, std::optional<double> trimEnd,
        const std::optional<QString>& watermarkPath, WatermarkCorner watermarkCorner, const IsCancelled& isCancelled,
        const OnProgress& onProgress) const;
};
