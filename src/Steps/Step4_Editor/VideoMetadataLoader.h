#pragma once

#include "Models/VideoMetadata.h"

#include <QUrl>

class AppState;

// What the editor learns of a video whose length it does not know yet (a project document
// holds no length or size), read and judged as the import step reads a video.
namespace VideoMetadataLoader {

// Writes the length and size, then a trim end of the whole length when none is set.
void apply(AppState& state, const VideoMetadata& metadata);

// Reads `video` on a worker, then applies what it found on a later turn of the event loop,
// unless the state's video is another by then: the result of an earlier video never lands
// on a later one. The result is applied even when the editor that asked is gone; it ends
// with the state. A file that cannot be read, or has no length above 0, writes nothing.
void load(AppState& state, const QUrl& video);

} // namespace VideoMetadataLoader
