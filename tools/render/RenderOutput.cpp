/*
 * Writes rendered pictures to disk. `imageFormatFor` maps a file name's extension to a format Qt
 * can write. `writeImage` encodes the image fully in memory and then saves it through `QSaveFile`.
 * `writePayloadImage` draws a payload with `TemplateRenderer` and then calls `writeImage`.
 */
#include "RenderOutput.h"

#include "Templates/TemplateRenderer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

std::optional<QByteArray> imageFormatFor(const QString& path)
{
    // Lower-cased so that "OUT.PNG" gives "png". The suffix is the text after the last dot, so
    // "a.tar.png" also gives "png".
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
    // An existing folder or device at the path is refused before any encoding; a path where
    // nothing exists yet is accepted.
    if (target.exists() && !target.isFile()) {
        error = QStringLiteral("cannot write %1: not a regular file").arg(path);
        return false;
    }
    // Encoding into memory first means an encoder failure never touches the target, and the byte
    // count to check after the write is known in advance.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, *format);
        if (!writer.write(image)) {
            error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
            return false;
        }
    }
    // Unbuffered, so that a failed write (a full disk) is seen by the write itself and
    // commit() then removes the temporary file, leaving a former file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // A count below bytes.size() means a partial write. `cancelWriting` then keeps the temporary
    // file from ever replacing the one at `path`.
    if (file.write(bytes) != bytes.size()) {
        // A short write sets no error of the file's own: the system's says why.
        const QString cause
            = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        error = QStringLiteral("cannot write %1: %2").arg(path, cause);
        file.cancelWriting();
        return false;
    }
    // `commit` is the step that replaces the target; if it fails, a file already at `path` stays
    // as it was.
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
    // A null image means the renderer produced nothing at this scale; `cannotDraw` words the
    // message from the scale.
    if (image.isNull()) {
        error = TemplateRenderer::cannotDraw(scale);
        return false;
    }
    return writeImage(image, path, error);
}
