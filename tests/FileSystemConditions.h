#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

// Real conditions under which saving a file fails, for tests of what the user is told: a
// full disk, a read-only file system, a folder the user may not write into. The first two
// need a file system of their own, which only a user allowed to mount can make (root in the
// sandbox and in CI containers); elsewhere reason() says why there is none.
namespace FileSystemConditions {

// A tmpfs of `bytes` mounted on a new folder at `path` while it lives, unmounted at the end.
class Tmpfs {
public:
    Tmpfs(const QString& path, qint64 bytes)
        : m_path(path)
    {
        if (!QDir().mkpath(path)) {
            m_reason = QStringLiteral("cannot make %1").arg(path);
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0)
            m_reason = QStringLiteral("cannot mount a file system here: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        else
            m_mounted = true;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    // Why there is no file system; empty when it is mounted.
    const QString& reason() const { return m_reason; }

    // Fills what is left of it with one file.
    bool fill() const
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
        return true;
    }
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString m_path;
    QString m_reason;
    bool m_mounted = false;
};

// Runs `work` as a user who may not write into `folder` (which it makes read-only): root,
// whom permissions do not stop, works as "nobody" on this thread meanwhile.
inline void withoutWriteRights(const QString& folder, const std::function<void()>& work)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    const bool root = ::geteuid() == 0;
    if (root)
        ::setfsuid(65534);
    work();
    if (root)
        ::setfsuid(0);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace FileSystemConditions
