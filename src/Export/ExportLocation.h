#pragma once

#include "Export/ExportFormat.h"

#include <QDateTime>
#include <QString>

// Where the export sheet writes a new video, and how it shows that place. Showing a place
// never touches the disk: the folder is made only when an export starts.
namespace ExportLocation {

// "scoreboard_" + the local date and time as "yyyy-MM-dd_HH-mm-ss" + ".mp4" or ".mov".
QString fileName(ExportFormat format, const QDateTime& now = QDateTime::currentDateTime());

// The folder for new videos: the user's Downloads folder, whether it exists yet or not; the
// temporary folder when there is none.
QString folder();
// The same for a given Downloads folder (empty: none).
QString folderFor(const QString& downloads);

// The path of a new video: folder() and fileName(). The engine adds "_2", "_3", ... at the
// end of the export if the name is taken by then.
QString outputURL(ExportFormat format, const QDateTime& now = QDateTime::currentDateTime());

// For an export that starts now: makes the folder of `path` when it is missing and returns
// `path`; when the folder cannot be made, the same name in the temporary folder.
QString prepared(const QString& path);

// A path as the "Save to" row shows it: a leading home folder becomes "~" ("~/Downloads/
// scoreboard_....mp4"); a home folder's path anywhere else, or a longer folder name that
// merely begins with it, stays as it is.
QString shownPath(const QString& path, const QString& home);
QString shownPath(const QString& path); // with the user's home folder

} // namespace ExportLocation
