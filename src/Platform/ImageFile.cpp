#include "Platform/ImageFile.h"

#include "Platform/UserFile.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>
#include <optional>

namespace {

// Qt scales a picture of palette indices as black and white (a one-colour 1-bit PNG comes
// out a grey checkerboard), so only pictures of whole colours are scaled by their decoder.
// Unknown until decoded: decoded whole too.
bool decoderMayScale(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return false;
    default:
        return true;
    }
}

// The picture in the one format it is drawn in, at `size` when it is not yet. The decoders'
// limit counts every picture at 32 bits a pixel at least, so this takes no more than it.
QImage inDrawingFormat(const QImage& decoded, const std::optional<QSize>& size)
{
    QImage image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (size && image.size() != *size)
        image = image.scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QImage ImageFile::read(
    const QString& path, const QList<QByteArray>& formats, QString* error, const std::optional<Fit>& fit)
{
    const std::optional<QByteArray> bytes = UserFile::read(path, kMaxBytes, error);
    if (!bytes)
        return {};
    // Qt's limit is one value for the whole process: set it once, before the first decode.
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(kAllocationLimitMiB); });

    const QList<QByteArray> tried = formats.isEmpty() ? QList<QByteArray> { QByteArray() } : formats;
    QString lastError = QStringLiteral("not an image");
    for (const QByteArray& format : tried) {
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setDecideFormatFromContent(format.isEmpty());
        // The header gives the size; the decoders of PNG and JPEG then scale while they read.
        std::optional<QSize> fitted;
        if (const QSize whole = reader.size(); fit && whole.isValid()) {
            const QSize size = whole.scaled(fit->box, fit->mode);
            if (size.width() < whole.width() && !size.isEmpty())
                fitted = size;
        }
        if (fitted && decoderMayScale(reader.imageFormat()))
            reader.setScaledSize(*fitted);
        const QImage image = reader.read();
        if (!image.isNull())
            return inDrawingFormat(image, fitted);
        lastError = reader.errorString();
    }
    if (error)
        *error = lastError;
    return {};
}
