#include "Platform/UserFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("The file is larger than %1 MiB.").arg(maxBytes >> 20);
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

std::optional<QByteArray> UserFile::read(const QString& path, qint64 maxBytes, QString* error)
{
    // Without blocking: opening a pipe for reading would otherwise wait for a writer.
    Descriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0) {
        setError(error, systemError(errno));
        return std::nullopt;
    }
    struct stat st { };
    if (::fstat(file.fd, &st) != 0) {
        setError(error, systemError(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        setError(error, QStringLiteral("The path is not a regular file."));
        return std::nullopt;
    }
    if (st.st_size > maxBytes) {
        setError(error, tooLarge(maxBytes));
        return std::nullopt;
    }
    // The file may grow while it is read: one byte more than the cap is enough to tell.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes) {
                setError(error, tooLarge(maxBytes));
                return std::nullopt;
            }
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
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
