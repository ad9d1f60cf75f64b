#pragma once

#include "Export/ExportFormat.h"
#include "Export/ExportPreset.h"
#include "Models/Types.h"

#include <QString>
#include <QUrl>

#include <optional>

class AppState;

// What the export sheet shows, as plain functions of the window's state and the export's
// model: the screens only place these texts.
namespace ExportSheetRules {

// The choices every presentation of the sheet starts with. The watermark and its corner
// are not among them: they are the window's state and stay from one presentation to the
// next.
struct Choices {
    ExportFormat format = ExportFormat::h264;
    ExportPreset preset = ExportPreset::original;
    bool operator==(const Choices&) const = default;
};

// The template row: the template's name, "—" without one.
QString templateName(std::optional<TemplateID> id);

// The length of what is exported: from the trim start to the trim end, else to the end of
// the video, as "m:ss" or "h:mm:ss"; a negative or unknown length shows "0:00".
QString durationString(double trimStart, std::optional<double> trimEnd, double videoDuration);
QString durationString(const AppState& state);

// The watermark row and the corner row below it.
struct WatermarkRow {
    bool showsRemove = false; // "Remove", while a watermark is chosen
    QString pickButton; // "Add logo…" without a watermark, "Change…" with one
    bool showsCorner = false; // the corner row, while a watermark is chosen
    bool operator==(const WatermarkRow&) const = default;
};
WatermarkRow watermarkRow(const std::optional<QUrl>& watermark);

// The running screen's percentage: the progress times 100 as a whole number and "%", rounded as
// printf's "%.0f" rounds ("12%" for 0.125); and the same number for the progress bar, within 0 to 100.
QString percentText(double progress);
int percent(double progress);

// The done screen: the name of the file written and its path with a leading home folder
// shown as "~"; none without a file.
struct WrittenFile {
    QString name;
    QString shownPath;
    bool operator==(const WrittenFile&) const = default;
};
std::optional<WrittenFile> writtenFile(const std::optional<QString>& outputPath);

} // namespace ExportSheetRules
