#pragma once

#include "Platform/RawEnum.h"

#include <QString>

// Container and video codec of an export; the raw value is the text of the sheet's picker.
// No bit rate, quality or profile belongs to a format: the encoder's defaults apply.
enum class ExportFormat { h264, hevc, prores };

template <>
struct RawEnumTable<ExportFormat> {
    static constexpr std::array<std::pair<ExportFormat, const char*>, 3> cases { {
        { ExportFormat::h264, "H.264 (MP4)" },
        { ExportFormat::hevc, "H.265 HEVC (MP4)" },
        { ExportFormat::prores, "ProRes 422 (MOV)" },
    } };
};

// "mp4" or "mov", without a leading point.
QString fileExtension(ExportFormat format);
// The libavformat muxer that writes the file: "mp4" (MPEG-4) or "mov" (QuickTime movie).
const char* containerName(ExportFormat format);
// The libavcodec encoder of the video codec.
const char* encoderName(ExportFormat format);
