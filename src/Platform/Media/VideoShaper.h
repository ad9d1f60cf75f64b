#pragma once

#include "Platform/Media/FieldOrder.h"
#include "Platform/Media/FilterChain.h"
#include "Platform/Media/LibavPtr.h"

#include <QRect>

#include <deque>
#include <optional>

// Turns decoded frames upright (and mirrors them, as players show a mirrored source), scales them into a rectangle of
// the output frame with black around it and converts them to the encoder's pixel format, all in YUV (libavfilter's
// transpose, scale and pad), or to RGB for a screen. Interlaced frames that are turned or scaled are deinterlaced
// first. Output frames come from libavfilter's own frame pools.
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
        // The source's fields. Interlaced frames keep them (their chroma converted field by
        // field) unless `deinterlace`: then each frame is first made one progressive frame
        // (bwdif, which holds a frame back until it has seen the next).
        FieldOrder fields;
        bool deinterlace = false;
        int threads = 0;
    };

    // Frames come and go with their times in `timeBase`.
    VideoShaper(const Geometry& geometry, AVRational timeBase);

    // Gives the filters a decoded frame; null once the last one was given. Throws MediaError
    // when the filters fail. The graph is built on the first frame, and again if the decoded
    // format or size changes.
    void send(const AVFrame* frame);
    // The next shaped frame, one for each frame sent and in the same order, with the time of
    // the frame it was made of; null while none is ready. Throws MediaError.
    FramePtr receive();

    // Whether frames of this format and size need shaping at all.
    static bool needed(const Geometry& geometry, AVPixelFormat format, int width, int height);

private:
    void build(const AVFrame* frame);
    // Ends the graph's input and keeps what it still gives.
    void drainGraph();
    // The graph's next output; null while it has none.
    FramePtr fromSink();

    Geometry m_geometry;
    AVRational m_timeBase;
    std::optional<FilterChain> m_chain;
    int m_inFormat = -1, m_inWidth = 0, m_inHeight = 0;
    std::deque<FramePtr> m_drained; // from a graph replaced or ended, given out first
};
