#pragma once

#include "Platform/Media/MediaInfo.h"

#include <QString>
#include <QUrl>

#include <optional>

class AppState;

// What the editor learns of a video whose length it does not know yet (a project document
// holds no length or size): read on a worker, written into the state on the main thread.
struct VideoMetadata {
    double duration = 0; // seconds, above 0
    qint64 width = 0; // the upright picture, whole pixels; 0 without a picture
    qint64 height = 0;
    bool operator==(const VideoMetadata&) const = default;
};

namespace VideoMetadataLoader {

// None when the length is unknown or not above 0; a file without a picture has size 0 x 0.
std::optional<VideoMetadata> fromMediaInfo(const MediaInfo& info);

// Reads the file at `path` (blocking: call it on a worker); none when it cannot be read.
std::optional<VideoMetadata> read(const QString& path);

// Writes the length and size, then a trim end of the whole length when none is set.
void apply(AppState& state, const VideoMetadata& metadata);

// Reads `video` on a worker, then applies what it found, unless the state's video is
// another by then: the result of an earlier video never lands on a later one. The result
// is applied even when the editor that asked is gone; it ends with the state.
void load(AppState& state, const QUrl& video);

} // namespace VideoMetadataLoader
