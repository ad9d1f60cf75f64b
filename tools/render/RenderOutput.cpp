#include "RenderOutput.h"

#include "Templates/TemplateRenderer.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

std::optional<QByteArray> imageFormatFor(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return std::nullopt;
    return suffix;
}

bool writeImage(const QImage& image, const QString& path, QString& error)
{
    const std::optional<QByteArray> format = imageFormatFor(path);
    if (!format) {
        error = QStringLiteral("cannot write %1: use a .png or .jpg name").arg(path);
        return false;
    }
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        error = QStringLiteral("cannot write %1: not a regular file").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, *format);
    if (!writer.write(image)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        file.cancelWriting();
        return false;
    }
    // Fails when any write failed (a full disk), leaving the former file as it was.
    if (!file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool writePayloadImage(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale,
    const QString& path, QString& error)
{
    const QImage image = TemplateRenderer::renderImage(scoreboard, payload, scale);
    if (image.isNull()) {
        error = QStringLiteral("the scoreboard cannot be drawn at scale %1 (canvas empty or too large)").arg(scale);
        return false;
    }
    return writeImage(image, path, error);
}
