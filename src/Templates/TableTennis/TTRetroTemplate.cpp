#include "Templates/TableTennis/TTRetroTemplate.h"

#include "Templates/TemplateRenderer.h"

TTRetroTemplate::TTRetroTemplate()
    : ScoreboardTemplate(TemplateID::ttRetro, QStringLiteral("Retro"))
{
}

void TTRetroTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.6, 0.05, 0.05, 1), rgba(1, 1, 1, 1),
                                                 rgba(0.7, 0.1, 0.1, 1), rgba(0.05, 0.05, 0.05, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.48, 0.03, 0.03, 1), rgba(1, 1, 1, 1), rgba(0.58, 0.08, 0.08, 1), rgba(0.05, 0.05, 0.05, 1),
            rgba(1, 1, 1, 1) },
        rgba(0, 0, 0, 0.3));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
