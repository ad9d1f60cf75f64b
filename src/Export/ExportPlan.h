#pragma once

#include "Export/ExportRequest.h"
#include "Export/FrameDrawing.h"
#include "Platform/Media/FieldOrder.h"
#include "Platform/Media/MediaInfo.h"
#include "Platform/Media/MediaWriter.h"
#include "Platform/Media/VideoShaper.h"

#include <QSize>

#include <cstdint>
#include <optional>

class MediaInput;

// What the plan needs to know of the source's video beyond what the probe read of it (size,
// orientation, colour).
struct SourceVideo {
    VideoStreamInfo stream;
    std::optional<double> duration; // seconds; none when the file does not say
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational frameRate { 0, 1 }; // nominal (StreamClock::nominalFrameRate)
    FieldOrder fields; // progressive, or which field of its interlaced pictures comes first

    // The first video stream of an opened input as probed into `info`.
    static SourceVideo of(const MediaInput& input, const MediaInfo& info);
};

// How one export turns its source into the output: the span of the source timeline it
// covers, the frame size, how each frame is turned, fitted and converted, the encoder's
// settings and where the scoreboard goes. A pure function of the request and the source.
struct ExportPlan {
    double spanStart = 0; // seconds on the source timeline
    double spanEnd = 0;
    int64_t expectedFrames = 1; // scales the progress only
    QSize orientedSize; // the upright source as stored
    QSize displaySize; // the upright source as shown, in square pixels (its pixel aspect applied)
    QSize outputSize; // even in both directions
    VideoShaper::Geometry geometry;
    MediaWriter::VideoSettings video;
    FrameDrawing::ScoreboardPlacement scoreboard;

    // Throws ExportError: "Reader failed: unknown" for a video without a size, "The time
    // range to export is empty or unknown." for a span that is.
    static ExportPlan make(const ExportRequest& request, const SourceVideo& source);

    // Whether frames of this format and size can go to the encoder as they are decoded.
    bool passesThrough(AVPixelFormat format, int width, int height) const;
};
