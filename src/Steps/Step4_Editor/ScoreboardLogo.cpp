#include "Steps/Step4_Editor/ScoreboardLogo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxBytes = 64 << 20;
// What a decoded logo may take, in MiB (an 8192 x 8192 picture with alpha).
constexpr int kAllocationLimitMiB = 256;

} // namespace

QImage ScoreboardLogo::readFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Without blocking: a pipe or device under the name must not hang the reader.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxBytes) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMiB);
    return reader.read();
}

void ScoreboardLogo::refresh(const std::optional<QUrl>& url)
{
    const QString path = url && url->isLocalFile() ? url->toLocalFile() : QString();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        // Gone: no logo, and no read under way may bring one back.
        ++m_request;
        m_identity.reset();
        setImage({});
        return;
    }
    const Identity identity { path, file.size(), file.lastModified() };
    if (m_identity == identity)
        return;
    m_identity = identity;
    const quint64 request = ++m_request;
    QtConcurrent::run([path] { return readFile(path); }).then(this, [this, request](const QImage& image) {
        if (request == m_request)
            setImage(image);
    });
}

void ScoreboardLogo::setImage(const QImage& image)
{
    if (image.isNull() && m_image.isNull())
        return;
    m_image = image;
    emit changed();
}
