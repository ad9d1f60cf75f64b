#include "Templates/TableTennis/TTClassicTemplate.h"

#include "Templates/TemplateRenderer.h"

TTClassicTemplate::TTClassicTemplate()
    : ScoreboardTemplate(TemplateID::ttClassic, QStringLiteral("Classic"))
{
}

void TTClassicTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0, 0.35, 0.7, 1), rgba(1, 1, 1, 1), rgba(0, 0.28, 0.6, 1),
                                                 rgba(1, 1, 1, 1), rgba(0, 0.35, 0.7, 1) },
        RowColors {
            rgba(0, 0.28, 0.6, 1), rgba(1, 1, 1, 1), rgba(0, 0.22, 0.5, 1), rgba(1, 1, 1, 1), rgba(0, 0.35, 0.7, 1) },
        rgba(1, 1, 1, 0.15));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
