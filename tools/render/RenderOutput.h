#pragma once

#include "Templates/ScoreboardTemplate.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The image format the file name's extension asks for ("png", "jpg"...); none when Qt
// cannot write that format (or the name has no extension).
std::optional<QByteArray> imageFormatFor(const QString& path);

// Writes `image` in the format of its extension, atomically: into a temporary file in the
// same folder, renamed to `path` only once every byte is written. An existing file there is
// replaced; a device or folder there is refused. On failure returns false with a message in
// `error` and leaves nothing behind.
bool writeImage(const QImage& image, const QString& path, QString& error);

// Draws one payload with `scoreboard` at `scale` (TemplateRenderer::renderImage) and
// writes it with writeImage.
bool writePayloadImage(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale,
    const QString& path, QString& error);
