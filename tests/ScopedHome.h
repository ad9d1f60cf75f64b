#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <optional>

// A fresh, empty home folder while it lives: HOME and the XDG folders under it, so that the
// settings, the Downloads and Movies folders, the "~" of shown paths and the panels' start
// folder follow it, and nothing lands in the user's own. Each test program runs in one of
// its own from its first line (TestProcess.h); a test that looks at what lands in the home
// takes one of its own on top. On leaving, each variable is as it was (unset if it was).
class ScopedHome {
public:
    ScopedHome()
    {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            const char* name = kVariables[i].name;
            if (qEnvironmentVariableIsSet(name))
                m_previous[i] = qgetenv(name);
            qputenv(name, QFile::encodeName(path() + QLatin1String(kVariables[i].folder)));
        }
    }
    ~ScopedHome()
    {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (m_previous[i])
                qputenv(kVariables[i].name, *m_previous[i]);
            else
                qunsetenv(kVariables[i].name);
        }
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString path() const { return QDir::cleanPath(m_dir.path()); }
    QString downloads() const { return path() + QStringLiteral("/Downloads"); }

private:
    struct Variable {
        const char* name;
        const char* folder;
    };
    // Where a desktop without its own settings keeps each under the home.
    static constexpr std::array<Variable, 5> kVariables { { { "HOME", "" }, { "XDG_CONFIG_HOME", "/.config" },
        { "XDG_DATA_HOME", "/.local/share" }, { "XDG_CACHE_HOME", "/.cache" },
        { "XDG_STATE_HOME", "/.local/state" } } };

    QTemporaryDir m_dir;
    std::array<std::optional<QByteArray>, kVariables.size()> m_previous;
};
