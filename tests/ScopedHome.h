#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A fresh, empty home folder for the length of a test: the Downloads folder, the "~" of
// shown paths and the panels' start folder follow it, and nothing lands in the user's own.
class ScopedHome {
public:
    ScopedHome()
        : m_previous(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(path()));
    }
    ~ScopedHome() { qputenv("HOME", m_previous); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString path() const { return QDir::cleanPath(m_dir.path()); }
    QString downloads() const { return path() + QStringLiteral("/Downloads"); }

private:
    QByteArray m_previous;
    QTemporaryDir m_dir;
};
