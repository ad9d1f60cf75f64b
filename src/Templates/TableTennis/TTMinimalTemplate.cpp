#include "Templates/TableTennis/TTMinimalTemplate.h"

#include "Templates/TemplateRenderer.h"

TTMinimalTemplate::TTMinimalTemplate()
    : ScoreboardTemplate(TemplateID::ttMinimal, QStringLiteral("Minimal"))
{
}

void TTMinimalTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    const RowColors team1 = RowColors { rgba(0, 0, 0, 0.65), rgba(1, 1, 1, 1), rgba(0, 0, 0, 0.55), rgba(1, 1, 1, 0.15),
        rgba(1, 1, 1, 1) };
    RowTemplateStyle style = pointCountStyle(team1, team1, rgba(1, 1, 1, 0.1));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
