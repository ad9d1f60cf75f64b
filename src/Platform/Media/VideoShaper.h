#pragma once

#include "Platform/Media/LibavPtr.h"

#include <QRect>

// Turns decoded frames upright (and mirrors them, as players show a mirrored source), scales them into a rectangle of
// the output frame with black around it and converts them to the encoder's pixel format, all in YUV (libavfilter's
// transpose, scale and pad). Output frames come from libavfilter's own frame pools.
class VideoShaper {
public:
    struct Geometry {
        bool mirrored = false; // flipped left-right before the turns
        int quarterTurns = 0; // clockwise
        int outputWidth = 0;
        int outputHeight = 0;
        QRect picture; // where the upright picture lands in the output frame
        AVPixelFormat format = AV_PIX_FMT_YUV420P;
        AVColorRange outputRange = AVCOL_RANGE_MPEG;
        // The YCbCr matrix of both the input and the output: RGB-coded frames are converted
        // with it, so the output's tag tells the truth.
        AVColorSpace matrix = AVCOL_SPC_BT709;
        int threads = 0;
    };

    explicit VideoShaper(const Geometry& geometry);

    // The shaped frame; throws MediaError when the filters fail. The graph is built on the
    // first frame, and again if the decoded format or size changes.
    FramePtr shape(const AVFrame* frame);

    // Whether frames of this format and size need shaping at all.
    static bool needed(const Geometry& geometry, AVPixelFormat format, int width, int height);

private:
    void build(const AVFrame* frame);

    Geometry m_geometry;
    FilterGraphPtr m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    int m_inFormat = -1, m_inWidth = 0, m_inHeight = 0;
};
