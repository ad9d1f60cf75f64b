/*
 * Holds one drawn scoreboard sprite. show() compares new Content with the last and, only on a
 * change, draws through TemplateScoreboardRenderer and FrameDrawing::scoreboardSprite, counting
 * each draw so a caller can tell a new picture appeared.
 */
#include "Steps/Step4_Editor/ScoreboardImageView.h"

#include "Export/TemplateScoreboardRenderer.h"

bool ScoreboardImageView::Content::operator==(const Content& other) const
{
    // The logo counts as equal by cacheKey, not by pixels; the centre is compared coordinate by
    // coordinate, exactly.
    return scoreboard == other.scoreboard && score == other.score && config == other.config
        && logo.cacheKey() == other.logo.cacheKey() && frame == other.frame && scale == other.scale
        && centre.x() == other.centre.x() && centre.y() == other.centre.y();
}

void ScoreboardImageView::show(const Content& content)
{
    if (m_content && *m_content == content)
        return;
    m_content = content;
    m_picture.reset();
    // Content that cannot be drawn is still remembered, so showing it again returns early and the
    // picture stays empty.
    if (!content.scoreboard || content.frame.isEmpty() || !(content.scale > 0))
        return;
    const TemplateScoreboardRenderer renderer(*content.scoreboard, content.config, content.logo);
    const FrameDrawing::ScoreboardPlacement placement { content.frame, content.scale,
        QPointF(content.centre.x() / content.frame.width(), content.centre.y() / content.frame.height()) };
    m_picture = FrameDrawing::scoreboardSprite(renderer, content.score, placement);
    ++m_draws;
}

void ScoreboardImageView::clear()
{
    m_content.reset();
    m_picture.reset();
}
