#include "Platform/ImageFile.h"

#include "Platform/UserFile.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>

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
        if (const QSize whole = reader.size(); fit && whole.isValid()) {
            const QSize fitted = whole.scaled(fit->box, fit->mode);
            if (fitted.width() < whole.width() && !fitted.isEmpty())
                reader.setScaledSize(fitted);
        }
        QImage image = reader.read();
        if (!image.isNull())
            return image;
        lastError = reader.errorString();
    }
    if (error)
        *error = lastError;
    return {};
}
