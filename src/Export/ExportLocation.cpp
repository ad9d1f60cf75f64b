/*
 * Picks where a new export is written and how that path is shown. The file gets a dated name in
 * the Downloads folder, or in the temporary folder when Downloads is unknown or cannot be made.
 */
#include "Export/ExportLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ExportLocation {

QString fileName(ExportFormat format, const QDateTime& now)
{
    // A fixed pattern with ASCII digits: a file name must not follow the locale's calendar.
    return QStringLiteral("scoreboard_") + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QLatin1Char('.')
        + fileExtension(format);
}

QString folderFor(const QString& downloads)
{
    // cleanPath drops a trailing slash, so outputURL puts exactly one slash between the folder and
    // the name.
    return QDir::cleanPath(downloads.isEmpty() ? QDir::tempPath() : QDir(downloads).absolutePath());
}

QString folder()
{
    return folderFor(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

QString outputURL(ExportFormat format, const QDateTime& now)
{
    return folder() + QLatin1Char('/') + fileName(format, now);
}

QString prepared(const QString& path)
{
    const QFileInfo file(path);
    // mkpath also returns true when the folder already exists.
    if (QDir().mkpath(file.absolutePath()))
        return path;
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + file.fileName();
}

QString shownPath(const QString& path, const QString& home)
{
    QString prefix = QDir::cleanPath(home);
    // An empty or root home would match every path, so no path is shortened.
    if (prefix.isEmpty() || prefix == QLatin1String("/"))
        return path;
    if (path == prefix)
        return QStringLiteral("~");
    // With the slash added, home "/h" turns "/h/a.mp4" into "~/a.mp4" but leaves "/hx/a.mp4" as it
    // is.
    prefix += QLatin1Char('/');
    if (path.startsWith(prefix))
        return QStringLiteral("~/") + path.mid(prefix.size());
    return path;
}

QString shownPath(const QString& path)
{
    return shownPath(path, QDir::homePath());
}

} // namespace ExportLocation
