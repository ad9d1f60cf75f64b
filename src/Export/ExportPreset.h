#pragma once

#include "Platform/RawEnum.h"

#include <QSizeF>

#include <optional>

// The output frame size of an export; the raw value is the text of the sheet's picker.
enum class ExportPreset { original, youtube4k, twitter1080p, instagram916 };

template <>
struct RawEnumTable<ExportPreset> {
    static constexpr std::array<std::pair<ExportPreset, const char*>, 4> cases { {
        { ExportPreset::original, "Original" },
        { ExportPreset::youtube4k, "YouTube 4K" },
        { ExportPreset::twitter1080p, "Twitter / X  1080p" }, // two blanks, as the picker shows it
        { ExportPreset::instagram916, "Instagram 9:16" },
    } };
};

// Width and height in pixels; none keeps the source's upright size.
std::optional<QSizeF> targetSize(ExportPreset preset);
