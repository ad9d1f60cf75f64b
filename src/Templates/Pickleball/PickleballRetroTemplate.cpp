#include "Templates/Pickleball/PickleballRetroTemplate.h"

#include "Templates/TemplateRenderer.h"

PickleballRetroTemplate::PickleballRetroTemplate()
    : ScoreboardTemplate(TemplateID::pickleballRetro, QStringLiteral("Retro"))
{
}

void PickleballRetroTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.12, 0.1, 0.08, 1), rgba(1, 1, 1, 1),
                                                 rgba(0.15, 0.13, 0.1, 1), rgba(0.9, 0.4, 0.05, 1), rgba(1, 1, 1, 1) },
        RowColors { rgba(0.15, 0.13, 0.1, 1), rgba(1, 1, 1, 1), rgba(0.15, 0.13, 0.1, 1), rgba(0.9, 0.4, 0.05, 1),
            rgba(1, 1, 1, 1) },
        rgba(1, 1, 1, 0.12));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
