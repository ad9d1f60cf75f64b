/*
 * Maps each export format to its file extension, libav muxer and encoder; only ProRes is written
 * as a QuickTime movie.
 */
#include "Export/ExportFormat.h"

QString fileExtension(ExportFormat format)
{
    return format == ExportFormat::prores ? QStringLiteral("mov") : QStringLiteral("mp4");
}

const char* containerName(ExportFormat format)
{
    return format == ExportFormat::prores ? "mov" : "mp4";
}

const char* encoderName(ExportFormat format)
{
    switch (format) {
    case ExportFormat::h264:
        return "libx264";
    case ExportFormat::hevc:
        return "libx265";
    case ExportFormat::prores:
        return "prores_ks";
    }
    // A value outside the enum gets the H.264 encoder.
    return "libx264";
}
