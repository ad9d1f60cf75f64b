#include "Templates/Squash/SquashCourtTemplate.h"

#include "Templates/TemplateRenderer.h"

SquashCourtTemplate::SquashCourtTemplate()
    : ScoreboardTemplate(TemplateID::squashCourt, QStringLiteral("Court"))
{
}

void SquashCourtTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    const RowColors team1 = RowColors { rgba(0.08, 0.08, 0.08, 1), rgba(1, 1, 1, 1), rgba(0.12, 0.12, 0.12, 1),
        rgba(0.95, 0.8, 0, 1), rgba(0, 0, 0, 1) };
    RowTemplateStyle style = pointCountStyle(team1, team1, rgba(1, 1, 1, 0.1));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
