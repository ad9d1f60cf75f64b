#pragma once

#include <QString>

// The desktop's file manager.
namespace FileManager {

// Asks the file manager to show the file selected (org.freedesktop.FileManager1 ShowItems on
// the session bus); when no file manager answers, opens the file's folder instead. Returns
// at once; the answer is awaited on the event loop.
void reveal(const QString& path);

} // namespace FileManager
