/*
 * Reads and writes whole user files with POSIX calls, reporting failures as text through an
 * optional pointer. read() enforces a size cap both from fstat and while reading, since the file
 * may grow meanwhile. write() fills a hidden file beside the target, flushes it and renames it
 * over the target, so the target holds either the old or the new bytes. Descriptor closes the
 * handle on every early return.
 */
#include "Platform/UserFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString tooLarge(qint64 maxBytes)
{
    // Whole MiB, rounded down: a cap of 1572864 bytes shows as 1.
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

// The new file beside `target`, made without replacing anything: with the usual permissions
// of a new file (0666 less the umask) or those of the file it replaces.
int createBeside(const QString& target, const std::optional<mode_t>& mode, QByteArray* created)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A hidden name tied to the target plus 8 hex digits; a clash draws again, up to 100
        // times.
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        *created = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + name);
        const int fd = ::open(created->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a clash retries; any other open failure returns -1 with open's errno.
        if (fd < 0 && errno == EEXIST)
            continue;
        // errno is saved across close and unlink so the caller reports the fchmod failure.
        if (fd >= 0 && mode && ::fchmod(fd, *mode) != 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(created->constData());
            errno = code;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // A short write loops for the rest, so a partial count is not an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

QString UserFile::systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

std::optional<QByteArray> UserFile::read(const QString& path, qint64 maxBytes, QString* error)
{
    // Without blocking: opening a pipe for reading would otherwise wait for a writer.
    Descriptor file;
    // O_NOCTTY keeps a terminal path from becoming the process's controlling terminal.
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
            // The buffer is full: past the cap, the file grew too large; otherwise it doubles,
            // clipped to maxBytes + 1. With a cap of 1000 and a 100-byte file: 101, 202, 404, 808,
            // 1001; filling 1001 fails.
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

bool UserFile::write(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo given(path);
    // A link is followed once, so the file it points to is replaced and the link itself stays.
    const QString target = given.isSymLink() ? given.symLinkTarget() : given.absoluteFilePath();
    std::optional<mode_t> mode;
    struct stat old { };
    // A missing target is allowed: mode stays empty and the new file gets 0666 less the umask.
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            setError(error, QStringLiteral("The path is not a regular file."));
            return false;
        }
        mode = old.st_mode & 07777;
    }
    QByteArray created;
    Descriptor file;
    file.fd = createBeside(target, mode, &created);
    if (file.fd < 0) {
        setError(error, systemError(errno));
        return false;
    }
    // A full disk may show only when the data is flushed, or at the close.
    bool written = writeAll(file.fd, bytes) && ::fsync(file.fd) == 0;
    if (written) {
        // The descriptor is taken out first so Descriptor does not close it again. rename stays
        // within one folder, so the target is replaced in one step.
        written = ::close(std::exchange(file.fd, -1)) == 0
            && ::rename(created.constData(), QFile::encodeName(target).constData()) == 0;
    }
    if (!written) {
        // errno is taken before unlink can change it.
        const int code = errno;
        ::unlink(created.constData());
        setError(error, systemError(code));
    }
    return written;
}
