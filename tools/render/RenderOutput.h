#pragma once

#include "Templates/ScoreboardTemplate.h"

#include <QImage>
#include <QString>

// Draws one payload with `scoreboard` at `scale` (TemplateRenderer::renderImage) and
// writes it as a PNG. On failure returns false with a message in `error`.
bool writePayloadPng(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale,
    const QString& path, QString& error);

// Writes `image` as a PNG; on failure returns false with a message in `error`.
bool writePng(const QImage& image, const QString& path, QString& error);
