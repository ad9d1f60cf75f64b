/*
 * Reveals a file through an asynchronous ShowItems call on the session bus. Without a bus
 * connection, or when the call answers with an error, it opens the file's folder through the
 * desktop services instead, printing a diagnostic when that fails too.
 */
#include "Platform/FileManager.h"

#include "Platform/Diagnostics.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

void openFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        Diagnostics::print(QStringLiteral("[FileManager] could not open ") + folder);
}

} // namespace

void FileManager::reveal(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // The call takes a list of fully encoded file URIs and an empty startup id.
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    call << QStringList { uri } << QString();
    // Asynchronous: a file manager started by bus activation may take a while to answer,
    // and the window must not freeze meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher is the connection's context and deletes itself after the answer; the path is
    // captured by value for the fallback.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, path] {
        if (watcher->isError())
            openFolder(path);
        watcher->deleteLater();
    });
}
