#pragma once

#include "Templates/RowTemplateStyle.h"
#include "Templates/ScoreboardTemplate.h"

// A two-row scoreboard: the shared row drawing in the template's style, which is built
// once, with the template.
class RowTemplate : public ScoreboardTemplate {
public:
    void draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const final;

    const RowTemplateStyle& style() const { return m_style; }

protected:
    RowTemplate(TemplateID id, RowTemplateStyle style);
    RowTemplate(TemplateID id, QString displayName, RowTemplateStyle style);

private:
    const RowTemplateStyle m_style;
};
