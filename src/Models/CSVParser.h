#pragma once

#include "Models/Types.h"

#include <QString>

#include <vector>

// Markers from the text of a CSV file, one marker a line, fields by position, no quoting:
//   startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2[,set2_t1,set2_t2...]
// Empty lines, lines starting with "#" and lines starting with "starttime" (any case, the
// header) are skipped; so is every line that cannot be read. Every score is tennis-style.
namespace CSVParser {

// The markers of the readable lines, each with a fresh id, sorted by start time (stably,
// so equal times keep their file order). Numbers are read the same way in every locale.
// When data lines were present but none gave a marker, a CSVParseError is handed to the
// crash reporter (context "step": "csv_import"); the caller is not told.
// Throws CSVSetCountError for a data line of more than kMaxSets sets: the whole text is
// refused, never read with a score cut short.
std::vector<Marker> parseMarkers(const QString& csv);

} // namespace CSVParser
