#include "Templates/Badminton/BadmintonSmashTemplate.h"

#include "Templates/TemplateRenderer.h"

BadmintonSmashTemplate::BadmintonSmashTemplate()
    : ScoreboardTemplate(TemplateID::badmintonSmash, QStringLiteral("Smash"))
{
}

void BadmintonSmashTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.05, 0.1, 0.3, 1), rgba(1, 1, 1, 1),
                                                 rgba(0.04, 0.08, 0.25, 1), rgba(0.8, 0.1, 0.1, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.04, 0.08, 0.25, 1), rgba(1, 1, 1, 1), rgba(0.03, 0.06, 0.2, 1), rgba(0.8, 0.1, 0.1, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 1, 1, 0.15));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
