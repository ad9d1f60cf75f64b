#pragma once

#include "Platform/Media/MediaInfo.h"

#include <QString>

class MediaInput;

// Reads what a media file holds without decoding it. Throws MediaError.
namespace MediaProbe {

MediaInfo probe(const QString& path);
MediaInfo describe(const MediaInput& input);

} // namespace MediaProbe
