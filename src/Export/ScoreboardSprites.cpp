/*
 * Caches the blend-ready scoreboard overlays of one export with least-recently-used eviction. A
 * score is looked up first by its pointer and then by equal value, so a repeated score is drawn
 * once and shared.
 */
#include "Export/ScoreboardSprites.h"

#include <algorithm>

ScoreboardSprites::ScoreboardSprites(const ScoreboardRenderer& renderer,
    const FrameDrawing::ScoreboardPlacement& placement, AVPixelFormat format, const VideoColour& colour)
    : m_renderer(renderer)
    , m_placement(placement)
    , m_format(format)
    , m_colour(colour)
{
}

const YuvOverlay* ScoreboardSprites::overlayFor(const SportScoreState* score)
{
    // Each lookup stamps its entry with the next clock value, and eviction uses those stamps.
    ++m_clock;
    // Same marker as before, or another marker holding an equal score.
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == score; });
    if (found == m_entries.end())
        found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return *e.key == *score; });
    std::shared_ptr<const YuvOverlay> overlay;
    if (found != m_entries.end()) {
        found->lastUse = m_clock;
        if (found->key == score)
            return found->overlay.get();
        // An equal score under a new pointer shares the drawn overlay and gets its own entry, so
        // its next lookup matches by pointer.
        overlay = found->overlay; // remember this key too
    } else {
        // An empty result is cached too, as a null overlay, so a board that lands outside the
        // frame is not redrawn. m_renders counts those attempts as well.
        if (const auto sprite = FrameDrawing::scoreboardSprite(m_renderer, *score, m_placement))
            overlay = std::make_shared<YuvOverlay>(sprite->image, sprite->topLeft, m_format, m_colour);
        ++m_renders;
    }
    // The least recently used entry is removed before adding, so the cache never holds more than
    // kCapacity entries.
    if (m_entries.size() >= kCapacity) {
        const auto oldest = std::min_element(
            m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        m_entries.erase(oldest);
    }
    m_entries.push_back({ score, overlay, m_clock });
    return overlay.get();
}
