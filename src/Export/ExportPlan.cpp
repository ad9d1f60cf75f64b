#include "Export/ExportPlan.h"

#include "Export/ExportError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/StreamClock.h"
#include "Platform/Media/VideoColour.h"
#include "Platform/Media/YuvOverlay.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kEmptySpan = QStringLiteral("The time range to export is empty or unknown.");

} // namespace

SourceVideo SourceVideo::of(const MediaInput& input, const MediaInfo& info)
{
    SourceVideo source;
    source.duration = info.duration;
    if (!info.video)
        return source;
    source.stream = *info.video;
    const AVStream* stream = input.context()->streams[info.video->streamIndex];
    const AVCodecParameters* par = stream->codecpar;
    source.pixelFormat = AVPixelFormat(par->format);
    source.frameRate = StreamClock::nominalFrameRate(stream);
    source.fields = FieldOrder::of(input, info.video->streamIndex);
    return source;
}

ExportPlan ExportPlan::make(const ExportRequest& request, const SourceVideo& source)
{
    const VideoStreamInfo& video = source.stream;
    if (video.width <= 0 || video.height <= 0)
        throw ExportError::exportFailed(
            QStringLiteral("Reader failed: unknown"), QStringLiteral("the video has no size"));

    ExportPlan plan;
    // The span: the trim range inside the video, when the video's length is known.
    const double duration = source.duration.value_or(std::nan(""));
    double start = std::isfinite(request.trimStart) ? std::max(0.0, request.trimStart) : std::nan("");
    double end = request.trimEnd ? *request.trimEnd : duration;
    if (std::isfinite(duration)) {
        start = std::min(start, duration);
        end = std::min(end, duration);
    }
    if (!std::isfinite(start) || !std::isfinite(end) || end <= start)
        throw ExportError::exportFailed(kEmptySpan);
    plan.spanStart = start;
    plan.spanEnd = end;
    const double rate = video.frameRate > 0 ? video.frameRate : 30.0;
    plan.expectedFrames = std::max<int64_t>(1, int64_t(std::floor((end - start) * rate)));

    // The frame: the preset's size or the upright source's as shown, even for the 4:2:0 and
    // 4:2:2 encoders; the picture fitted inside it by its shown shape. The output's pixels
    // are square: a source of non-square pixels is stretched to its shown width.
    plan.orientedSize = QSize(video.orientedWidth(), video.orientedHeight());
    plan.displaySize = QSize(video.displayWidth(), video.displayHeight());
    const std::optional<QSizeF> target = targetSize(request.preset);
    const QSize wanted = target ? QSize(int(target->width()), int(target->height())) : plan.displaySize;
    plan.outputSize = QSize(std::max(2, wanted.width() & ~1), std::max(2, wanted.height() & ~1));

    // HEVC keeps an HDR source's 10 bits, as phones record it: PQ and HLG band in 8. H.264
    // stays 8-bit, the depth players decode it in.
    AVPixelFormat encoderFormat = AV_PIX_FMT_YUV420P;
    if (request.format == ExportFormat::prores)
        encoderFormat = AV_PIX_FMT_YUV422P10LE;
    else if (request.format == ExportFormat::hevc && video.colour.isHdr())
        encoderFormat = AV_PIX_FMT_YUV420P10LE;
    VideoShaper::Geometry& g = plan.geometry;
    g.quarterTurns = video.quarterTurns;
    g.mirrored = video.mirrored;
    g.outputWidth = plan.outputSize.width();
    g.outputHeight = plan.outputSize.height();
    g.picture = FrameDrawing::fitRectEven(plan.displaySize, plan.outputSize);
    g.format = encoderFormat;
    // Interlaced pictures keep their fields where every line stays in its place: not turned,
    // not scaled or moved up or down (stretching across, as for non-square pixels, keeps each
    // line in its field). Anywhere else each is made one progressive frame first.
    const bool linesStay = video.quarterTurns == 0 && g.picture.height() == video.height && g.picture.y() % 2 == 0;
    g.fields = source.fields;
    g.deinterlace = source.fields.interlaced && !linesStay;
    // Frames that need no shaping keep their range; shaped ones are converted to limited.
    const bool passThrough = !VideoShaper::needed(g, source.pixelFormat, video.width, video.height);
    g.outputRange = passThrough && video.colour.range == AVCOL_RANGE_JPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;

    MediaWriter::VideoSettings& s = plan.video;
    s.encoder = encoderName(request.format);
    s.width = plan.outputSize.width();
    s.height = plan.outputSize.height();
    s.format = encoderFormat;
    s.frameRate = source.frameRate;
    s.matrix = YuvOverlay::effectiveMatrix(video.colour.matrix, plan.orientedSize.width(), plan.orientedSize.height());
    g.matrix = s.matrix;
    s.range = g.outputRange;
    s.primaries = video.colour.primaries;
    s.transfer = video.colour.transfer;
    s.fields = g.deinterlace ? FieldOrder {} : source.fields;
    if (request.format == ExportFormat::hevc) {
        s.codecTag = MKTAG('h', 'v', 'c', '1'); // what QuickTime-family players accept
        // x265 codes interlaced pictures only as separate fields, each a picture of its own
        // (FFmpeg decodes them into half-height frames): an interlaced picture is coded as
        // one whole frame, both fields intact, its order named by the stream's tag.
        s.options = { { "x265-params", "log-level=error" } };
    } else if (request.format == ExportFormat::prores) {
        s.options = { { "profile", "standard" }, { "vendor", "apl0" } };
    } else if (s.fields.interlaced) {
        // x264 writes the order it is opened with into the stream's picture timing; a
        // change the frames ask for later reaches only some of what it writes.
        s.options = { { "x264-params", s.fields.topFirst ? "tff=1" : "bff=1" } };
    }

    plan.scoreboard = FrameDrawing::ScoreboardPlacement::make(
        plan.outputSize, plan.displaySize.width(), request.scoreboardPosition, request.scoreboardUserScale);
    return plan;
}

bool ExportPlan::passesThrough(AVPixelFormat format, int width, int height) const
{
    return !VideoShaper::needed(geometry, format, width, height);
}
