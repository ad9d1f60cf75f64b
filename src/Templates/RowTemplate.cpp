#include "Templates/RowTemplate.h"

#include "Templates/TemplateRenderer.h"

RowTemplate::RowTemplate(TemplateID id, RowTemplateStyle style)
    : ScoreboardTemplate(id)
    , m_style(std::move(style))
{
}

RowTemplate::RowTemplate(TemplateID id, QString displayName, RowTemplateStyle style)
    : ScoreboardTemplate(id, std::move(displayName))
    , m_style(std::move(style))
{
}

void RowTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    TemplateRenderer::drawRowTemplate(painter, payload, at, m_style);
}
