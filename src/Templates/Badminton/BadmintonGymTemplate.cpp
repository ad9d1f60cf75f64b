#include "Templates/Badminton/BadmintonGymTemplate.h"

#include "Templates/TemplateRenderer.h"

BadmintonGymTemplate::BadmintonGymTemplate()
    : ScoreboardTemplate(TemplateID::badmintonGym, QStringLiteral("Gymnasium"))
{
}

void BadmintonGymTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.1, 0.3, 0.15, 1), rgba(1, 1, 1, 1),
                                                 rgba(0.08, 0.24, 0.12, 1), rgba(0.9, 0.9, 0.9, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.08, 0.24, 0.12, 1), rgba(1, 1, 1, 1), rgba(0.06, 0.18, 0.09, 1), rgba(0.9, 0.9, 0.9, 1),
            rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.15));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
