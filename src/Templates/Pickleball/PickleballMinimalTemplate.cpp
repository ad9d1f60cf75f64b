#include "Templates/Pickleball/PickleballMinimalTemplate.h"

#include "Templates/TemplateRenderer.h"

PickleballMinimalTemplate::PickleballMinimalTemplate()
    : ScoreboardTemplate(TemplateID::pickleballMinimal, QStringLiteral("Minimal"))
{
}

void PickleballMinimalTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    const RowColors team1 = RowColors { rgba(0, 0, 0, 0.65), rgba(1, 1, 1, 1), rgba(0, 0, 0, 0.55), rgba(1, 1, 1, 0.15),
        rgba(1, 1, 1, 1) };
    RowTemplateStyle style = pointCountStyle(team1, team1, rgba(1, 1, 1, 0.12));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
