#include "Templates/Pickleball/PickleballClassicTemplate.h"

#include "Templates/TemplateRenderer.h"

PickleballClassicTemplate::PickleballClassicTemplate()
    : ScoreboardTemplate(TemplateID::pickleballClassic, QStringLiteral("Classic"))
{
}

void PickleballClassicTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0, 0.27, 0.53, 1), rgba(1, 1, 1, 1),
                                                 rgba(0, 0.18, 0.38, 1), rgba(0.83, 0.68, 0.21, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0, 0.22, 0.45, 1), rgba(1, 1, 1, 1), rgba(0, 0.18, 0.38, 1), rgba(0.83, 0.68, 0.21, 1),
            rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.15));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
