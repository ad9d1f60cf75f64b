#include "Templates/Pickleball/PickleballNeonTemplate.h"

#include "Templates/TemplateRenderer.h"

PickleballNeonTemplate::PickleballNeonTemplate()
    : ScoreboardTemplate(TemplateID::pickleballNeon, QStringLiteral("Neon"))
{
}

void PickleballNeonTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style = pointCountStyle(RowColors { rgba(0.05, 0.05, 0.08, 0.92), rgba(1, 1, 1, 1),
                                                 rgba(0.08, 0.08, 0.12, 0.92), rgba(0, 0.9, 0.6, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.08, 0.08, 0.12, 0.92), rgba(1, 1, 1, 1), rgba(0.08, 0.08, 0.12, 0.92), rgba(0, 0.9, 0.6, 1),
            rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.1));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
