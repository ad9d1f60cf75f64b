#pragma once

#include "Export/ExportRequest.h"
#include "Export/ScoreboardRenderer.h"

#include <QString>

#include <functional>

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
// The video is written under a temporary name in the output's folder and moved to
// `request.outputPath` only when complete, never replacing a file: when that name is
// taken at that moment, "_2", "_3", ... is added before the extension. Nothing is left
// behind on failure or cancellation.
//
// Throws ExportError (every failure, unexpected ones included, ends as one), or
// ExportCancelled when `isCancelled` answered true. Each is handed to the crash reporter
// first.
class ExportManager {
public:
    using IsCancelled = std::function<bool()>;
    using OnProgress = std::function<void(double)>;

    // The engine's one operation (`export` is a C++ keyword): the request's template draws
    // for its match, with the club logo of `config.logoURL` decoded once for the whole
    // export, at the size the export draws it.
    QString exportVideo(
        const ExportRequest& request, const IsCancelled& isCancelled, const OnProgress& onProgress) const;

    // The same with any scoreboard drawing in place of the request's template.
    QString exportVideo(const ExportRequest& request, const ScoreboardRenderer& scoreboard,
        const IsCancelled& isCancelled, const OnProgress& onProgress) const;
};
