/*
 * Adapts a scoreboard template to the renderer interface, adding the stored match configuration
 * and logo to each call.
 */
#include "Export/TemplateScoreboardRenderer.h"

// Holds the template by reference, so it must outlive this renderer.
TemplateScoreboardRenderer::TemplateScoreboardRenderer(
    const ScoreboardTemplate& scoreboard, const MatchConfig& config, const QImage& logo)
    : m_template(scoreboard)
    , m_config(config)
    , m_logo(logo)
{
}

QSizeF TemplateScoreboardRenderer::canvasSize(int numSets) const
{
    return m_template.canvasSize(numSets, m_config);
}

void TemplateScoreboardRenderer::draw(QPainter& painter, const SportScoreState& score, QSizeF canvas, QPointF at) const
{
    m_template.draw(painter, TemplatePayload { score, m_config, canvas, m_logo }, at);
}
