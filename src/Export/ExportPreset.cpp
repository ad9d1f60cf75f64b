/*
 * Maps each export preset to its fixed output size in pixels, or to none to keep the source's own
 * size.
 */
#include "Export/ExportPreset.h"

std::optional<QSizeF> targetSize(ExportPreset preset)
{
    switch (preset) {
    case ExportPreset::original:
        return std::nullopt;
    case ExportPreset::youtube4k:
        return QSizeF(3840, 2160);
    case ExportPreset::twitter1080p:
        return QSizeF(1920, 1080);
    case ExportPreset::instagram916:
        return QSizeF(1080, 1920); // portrait
    }
    return std::nullopt;
}
