#pragma once

#include "Platform/Media/MediaInfo.h"

#include <QString>

#include <functional>
#include <optional>

class MediaInput;

// Reads what a media file holds without decoding it. Throws MediaError.
namespace MediaProbe {

MediaInfo probe(const QString& path);
MediaInfo describe(const MediaInput& input);

// The file's length found by reading every packet to the end, for a file whose header
// does not say (a Matroska file written to a pipe); none when no packet has a time or
// `cancelled` answered true. Reads without decoding.
std::optional<double> readDuration(const QString& path, const std::function<bool()>& cancelled = {});

// The time of the frame of `streamIndex` on screen at `seconds`: the last one that starts
// at or before it, measured as describe() measures times. None when no frame starts that
// early. Reads the packets from the keyframe before, without decoding; moves the input's
// read position.
std::optional<double> frameTimeAt(const MediaInput& input, int streamIndex, double seconds);

} // namespace MediaProbe
