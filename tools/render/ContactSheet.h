#pragma once

#include <QString>

// Every template of every sport, one labelled row each, drawn for a plausible moment of a
// singles match and, where the sport has doubles, a doubles match, written to `path` (PNG
// or JPEG by its extension). Returns the exit status.
int writeContactSheet(const QString& path);
