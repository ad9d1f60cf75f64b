#include "Templates/Badminton/BadmintonNeonTemplate.h"

#include "Templates/TemplateRenderer.h"

BadmintonNeonTemplate::BadmintonNeonTemplate()
    : ScoreboardTemplate(TemplateID::badmintonNeon, QStringLiteral("Neon"))
{
}

void BadmintonNeonTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.1, 0, 0.2, 0.92), rgba(1, 1, 1, 1),
                                                 rgba(0.14, 0.04, 0.26, 0.92), rgba(0.6, 1, 0, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.14, 0.04, 0.26, 0.92), rgba(1, 1, 1, 1), rgba(0.18, 0.08, 0.3, 0.92), rgba(0.6, 1, 0, 1),
            rgba(0, 0, 0, 1) },
        rgba(0.6, 1, 0, 0.3));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
