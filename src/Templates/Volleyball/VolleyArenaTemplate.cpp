#include "Templates/Volleyball/VolleyArenaTemplate.h"

#include "Templates/TemplateRenderer.h"

VolleyArenaTemplate::VolleyArenaTemplate()
    : ScoreboardTemplate(TemplateID::volleyArena, QStringLiteral("Arena"))
{
}

void VolleyArenaTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0, 0.18, 0.52, 1), rgba(1, 1, 1, 1),
                                                 rgba(0, 0.14, 0.44, 1), rgba(0.95, 0.73, 0, 1), rgba(0, 0, 0, 1) },
        RowColors {
            rgba(0, 0.14, 0.44, 1), rgba(1, 1, 1, 1), rgba(0, 0.1, 0.36, 1), rgba(0.95, 0.73, 0, 1), rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.15));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
