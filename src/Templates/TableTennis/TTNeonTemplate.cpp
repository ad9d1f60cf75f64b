#include "Templates/TableTennis/TTNeonTemplate.h"

#include "Templates/TemplateRenderer.h"

TTNeonTemplate::TTNeonTemplate()
    : ScoreboardTemplate(TemplateID::ttNeon, QStringLiteral("Neon"))
{
}

void TTNeonTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.05, 0.05, 0.05, 0.92), rgba(1, 1, 1, 1),
                                                 rgba(0.1, 0.1, 0.1, 0.92), rgba(1, 0.45, 0, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.1, 0.1, 0.1, 0.92), rgba(1, 1, 1, 1), rgba(0.15, 0.15, 0.15, 0.92), rgba(1, 0.45, 0, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 0.45, 0, 0.4));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
