#include "RenderOutput.h"

#include "Templates/TemplateRenderer.h"

#include <QImageWriter>

bool writePayloadPng(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale,
    const QString& path, QString& error)
{
    const QImage image = TemplateRenderer::renderImage(scoreboard, payload, scale);
    if (image.isNull()) {
        error = QStringLiteral("the scoreboard cannot be drawn at scale %1 (canvas empty or too large)").arg(scale);
        return false;
    }
    return writePng(image, path, error);
}

bool writePng(const QImage& image, const QString& path, QString& error)
{
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}
