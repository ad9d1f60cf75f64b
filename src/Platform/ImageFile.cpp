#include "Platform/ImageFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// One file descriptor, closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::optional<QByteArray> ImageFile::readBytes(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no file"));
        return std::nullopt;
    }
    // Without blocking: opening a pipe for reading would otherwise wait for a writer.
    Descriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0) {
        setError(error, systemError(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        setError(error, systemError(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        setError(error, QStringLiteral("not a regular file"));
        return std::nullopt;
    }
    if (st.st_size > kMaxBytes) {
        setError(error, QStringLiteral("larger than %1 MiB").arg(kMaxBytes >> 20));
        return std::nullopt;
    }
    // The file may grow while it is read: one byte more than the cap is enough to tell.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kMaxBytes) {
                setError(error, QStringLiteral("larger than %1 MiB").arg(kMaxBytes >> 20));
                return std::nullopt;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMaxBytes + 1));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error, systemError(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}

QImage ImageFile::read(const QString& path, const QList<QByteArray>& formats, QString* error)
{
    const std::optional<QByteArray> bytes = readBytes(path, error);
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
        QImage image = reader.read();
        if (!image.isNull())
            return image;
        lastError = reader.errorString();
    }
    setError(error, lastError);
    return {};
}
