#include "Templates/Badminton/BadmintonMinimalTemplate.h"

#include "Templates/TemplateRenderer.h"

BadmintonMinimalTemplate::BadmintonMinimalTemplate()
    : ScoreboardTemplate(TemplateID::badmintonMinimal, QStringLiteral("Minimal"))
{
}

void BadmintonMinimalTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    const RowColors team1 = RowColors { rgba(0, 0, 0, 0.65), rgba(1, 1, 1, 1), rgba(0, 0, 0, 0.55), rgba(1, 1, 1, 0.15),
        rgba(1, 1, 1, 1) };
    RowTemplateStyle style = pointCountStyle(team1, team1, rgba(1, 1, 1, 0.12));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
