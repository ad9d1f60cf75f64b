#pragma once

#include <QString>

// Every template of every sport, one labelled row each, for a singles and a doubles
// sample match with a tie-break set, written to `path` as a PNG. Returns the exit status.
int writeContactSheet(const QString& path);
