#pragma once

#include "Export/FrameDrawing.h"
#include "Export/ScoreboardRenderer.h"
#include "Platform/Media/YuvOverlay.h"

#include <cstdint>
#include <memory>
#include <vector>

// The scoreboard pictures of one export, ready to blend: the template draws each distinct
// score once, and frames showing the same score reuse it. Scores arrive in time order, so
// a small cache of the most recently used ones holds every score that comes back.
class ScoreboardSprites {
public:
    ScoreboardSprites(const ScoreboardRenderer& renderer, const FrameDrawing::ScoreboardPlacement& placement,
        AVPixelFormat format, const VideoColour& colour);

    // The overlay of `score` (nullptr when the template drew nothing inside the frame).
    // `score` must stay valid while the cache lives: it is also the fast look-up key.
    const YuvOverlay* overlayFor(const SportScoreState* score);

    size_t renderCount() const { return m_renders; }

private:
    struct Entry {
        const SportScoreState* key;
        std::shared_ptr<const YuvOverlay> overlay;
        uint64_t lastUse;
    };
    static constexpr size_t kCapacity = 64;

    const ScoreboardRenderer& m_renderer;
    FrameDrawing::ScoreboardPlacement m_placement;
    AVPixelFormat m_format;
    VideoColour m_colour;
    std::vector<Entry> m_entries;
    uint64_t m_clock = 0;
    size_t m_renders = 0;
};
