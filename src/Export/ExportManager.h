#pragma once

#include "Export/ExportCancelToken.h"
#include "Export/ExportRequest.h"
#include "Export/ScoreboardRenderer.h"

#include <QString>

#include <functional>

// The export engine: reads the source over the trim span, puts the watermark and the
// scoreboard of the score in force on every frame, and writes a new file with the chosen
// codec and one AAC track mixing all the source's audio.
//
// A trimmed export starts decoding at a keyframe at or before the span's start in every
// container, and writes every frame that shows within the span. An audio stream whose
// format is known only once its sound starts, or changes on the way, is mixed all the same;
// one that has no decoder, or none of whose packets decode, fails the export by its number.
//
// Stateless; one call runs one whole export on the calling thread (never the main thread)
// and returns the path of the finished file. Decoding, drawing and encoding overlap on
// threads of their own. `cancel` is read often, the encoder's final flush included, and
// claimed once, right before the finished file is put in place; `onProgress` is called on
// the calling thread, at most once per whole percent, never above 0.95 while frames are
// written and with exactly 1.0 once the file is finished.
//
// The video is written under a temporary name in the output's folder and moved to
// `request.outputPath` only when complete, never replacing a file: when that name is
// taken at that moment, "_2", "_3", ... is added before the extension. The name that will
// be used is checked against the folder's limit before any work. Nothing is left behind on
// failure, nor on a cancellation that comes before the claim.
//
// Throws ExportError (every failure, unexpected ones included, ends as one), or
// ExportCancelled when `cancel` was cancelled. Each is handed to the crash reporter first.
class ExportManager {
public:
    using OnProgress = std::function<void(double)>;

    // The engine's one operation (`export` is a C++ keyword): the request's template draws
    // for its match, with the club logo of `config.logoURL` decoded once for the whole
    // export, at the size the export draws it.
    QString exportVideo(const ExportRequest& request, ExportCancelToken& cancel, const OnProgress& onProgress) const;

    // The same with any scoreboard drawing in place of the request's template.
    QString exportVideo(const ExportRequest& request, const ScoreboardRenderer& scoreboard, ExportCancelToken& cancel,
        const OnProgress& onProgress) const;
};
