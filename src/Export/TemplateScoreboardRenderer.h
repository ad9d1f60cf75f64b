#pragma once

#include "Export/ScoreboardRenderer.h"
#include "Templates/ScoreboardTemplate.h"

#include <QImage>

// A scoreboard template with the match it draws for and the club logo, decoded once.
class TemplateScoreboardRenderer : public ScoreboardRenderer {
public:
    TemplateScoreboardRenderer(const ScoreboardTemplate& scoreboard, const MatchConfig& config, const QImage& logo);

    QSizeF canvasSize(int numSets) const override;
    void draw(QPainter& painter, const SportScoreState& score, QSizeF canvas, QPointF at) const override;

private:
    const ScoreboardTemplate& m_template;
    MatchConfig m_config;
    QImage m_logo;
};
