#include "Templates/Squash/SquashDarkTemplate.h"

#include "Templates/TemplateRenderer.h"

SquashDarkTemplate::SquashDarkTemplate()
    : ScoreboardTemplate(TemplateID::squashDark, QStringLiteral("Dark"))
{
}

void SquashDarkTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    RowTemplateStyle style
        = pointCountStyle(RowColors { rgba(0.15, 0.15, 0.15, 1), rgba(1, 1, 1, 1), rgba(0.12, 0.12, 0.12, 1),
                              rgba(0.83, 0.68, 0.21, 1), rgba(0, 0, 0, 1) },
            RowColors { rgba(0.11, 0.11, 0.11, 1), rgba(1, 1, 1, 1), rgba(0.12, 0.12, 0.12, 1),
                rgba(0.83, 0.68, 0.21, 1), rgba(0, 0, 0, 1) },
            rgba(1, 1, 1, 0.1));
    TemplateRenderer::drawRowTemplate(painter, payload, at, style);
}
