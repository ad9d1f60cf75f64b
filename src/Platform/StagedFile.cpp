#include "Platform/StagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void failWith(int code, const QString& path)
{
    throw std::system_error(code, std::generic_category(), local(path).toStdString());
}

// The file system cannot move without replacing, or does not say whether it can.
bool noReplaceUnsupported(int code)
{
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP || code == ENOTSUP;
}

// Whether anything, a dangling link included, has the name: publish() would not take it.
bool taken(const QString& path)
{
    struct stat status;
    return ::lstat(local(path).constData(), &status) == 0;
}

constexpr int kMostCandidates = 100000;

} // namespace

StagedFile::StagedFile(const QString& finalPath)
    : m_final(QFileInfo(finalPath).absoluteFilePath())
{
    const QString folder = QFileInfo(m_final).absolutePath();
    // The name the file gets if nothing changes until it is published, "_2" or the like
    // included: a name too long fails now rather than after the whole export.
    const QString used = publishedName(m_final);
    const long nameMax = ::pathconf(local(folder).constData(), _PC_NAME_MAX);
    if (nameMax > 0 && local(QFileInfo(used).fileName()).size() > nameMax)
        failWith(ENAMETOOLONG, used);

    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = QStringLiteral(".tallyvantage-");
        for (int i = 0; i < 12; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".part");
        const int fd = ::open(local(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_temporary = path;
            return;
        }
        if (errno != EEXIST)
            failWith(errno, m_final);
    }
    failWith(EEXIST, m_final);
}

StagedFile::~StagedFile()
{
    if (!m_published && !m_temporary.isEmpty())
        ::unlink(local(m_temporary).constData());
}

QString StagedFile::candidate(const QString& finalPath, int n)
{
    if (n <= 1)
        return finalPath;
    const QFileInfo info(finalPath);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_%1").arg(n) + suffix;
}

QString StagedFile::publishedName(const QString& finalPath)
{
    QString used = finalPath;
    for (int n = 2; taken(used) && n <= kMostCandidates; ++n)
        used = candidate(finalPath, n);
    return used;
}

QString StagedFile::publish()
{
    const QByteArray from = local(m_temporary);
    bool canRename = true;
    for (int n = 1; n <= kMostCandidates; ++n) {
        const QString target = candidate(m_final, n);
        const QByteArray to = local(target);
        if (canRename) {
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
                m_published = true;
                return target;
            }
            if (errno == EEXIST)
                continue;
            if (!noReplaceUnsupported(errno))
                failWith(errno, target);
            canRename = false;
        }
        // A second name for the file fails when the name is taken, so nothing is replaced.
        if (::link(from.constData(), to.constData()) == 0) {
            m_published = true;
            ::unlink(from.constData());
            return target;
        }
        if (errno != EEXIST)
            failWith(errno, target);
    }
    failWith(EEXIST, m_final);
}
