#include "Export/Sheet/ExportSheetRules.h"

#include "Export/ExportLocation.h"
#include "Models/AppState.h"
#include "Utils/TimeFormatter.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ExportSheetRules {

QString templateName(std::optional<TemplateID> id)
{
    return id ? displayName(*id) : QStringLiteral("—");
}

QString durationString(double trimStart, std::optional<double> trimEnd, double videoDuration)
{
    // The formatter shows a negative or non-finite length as "0:00".
    return TimeFormatter::hmmss(trimEnd.value_or(videoDuration) - trimStart);
}

QString durationString(const AppState& state)
{
    return durationString(state.trimStart(), state.trimEnd(), state.videoDuration());
}

WatermarkRow watermarkRow(const std::optional<QUrl>& watermark)
{
    const bool chosen = watermark.has_value();
    return { chosen, chosen ? QStringLiteral("Change…") : QStringLiteral("Add logo…"), chosen };
}

QString percentText(double progress)
{
    // The C library's printf, not Qt's: it rounds an exact half to even (12.5 -> "12").
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", progress * 100);
    return QString::fromLatin1(text);
}

int percent(double progress)
{
    // nearbyint rounds halves to even, as printf does, so the bar and the text agree.
    const double value = std::nearbyint(progress * 100);
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 100.0)) : 0;
}

std::optional<WrittenFile> writtenFile(const std::optional<QString>& outputPath)
{
    if (!outputPath)
        return std::nullopt;
    return WrittenFile { QFileInfo(*outputPath).fileName(), ExportLocation::shownPath(*outputPath) };
}

} // namespace ExportSheetRules
