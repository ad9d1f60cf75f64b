#include "Templates/Volleyball/VolleyCourtTemplate.h"

#include "Templates/TemplateRenderer.h"

VolleyCourtTemplate::VolleyCourtTemplate()
    : ScoreboardTemplate(TemplateID::volleyCourt, QStringLiteral("Court Side"))
{
}

void VolleyCourtTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.55, 0.35, 0.15, 1), rgba(1, 1, 1, 1),
                                                 rgba(0.48, 0.3, 0.12, 1), rgba(0.2, 0.55, 0.2, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.46, 0.28, 0.1, 1), rgba(1, 1, 1, 1), rgba(0.4, 0.24, 0.08, 1), rgba(0.2, 0.55, 0.2, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 1, 1, 0.15));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
