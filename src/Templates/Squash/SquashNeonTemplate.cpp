#include "Templates/Squash/SquashNeonTemplate.h"

#include "Templates/TemplateRenderer.h"

SquashNeonTemplate::SquashNeonTemplate()
    : ScoreboardTemplate(TemplateID::squashNeon, QStringLiteral("Neon"))
{
}

void SquashNeonTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.06, 0.06, 0.06, 0.92), rgba(1, 1, 1, 1),
                                                 rgba(0.1, 0.1, 0.1, 0.92), rgba(0.5, 1, 0, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.1, 0.1, 0.1, 0.92), rgba(1, 1, 1, 1), rgba(0.1, 0.1, 0.1, 0.92), rgba(0.5, 1, 0, 1),
            rgba(0, 0, 0, 1) },
        rgba(0.5, 1, 0, 0.3));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
