#pragma once

#include "Platform/Media/MediaInfo.h"

#include <QString>

#include <functional>

class MediaInput;

// Reads what a media file holds without decoding it. Throws MediaError.
//
// A file's length, by one rule for every reader (the import step, the editor, the
// export): the container header's, else the longest stream's, else, for a file whose
// header gives none (Matroska written to a pipe), the end of its last packet, found by
// reading the whole file on the calling thread, as far as it can be read. None when nothing
// has a time, or when `cancelled` answers true meanwhile.
//
// A file whose video timestamps start again partway through (recordings joined end to end)
// is refused: MediaError joinedRecordings (see TimestampReset), unless `cancelled` answers
// true before the check is done.
namespace MediaProbe {

MediaInfo probe(const QString& path, const std::function<bool()>& cancelled = {});
// What `input` holds; a length measured by reading goes through a second opening of the
// file, so that `input` stays where it is.
MediaInfo describe(const MediaInput& input, const std::function<bool()>& cancelled = {});
// What `input`'s header says, read at once: its streams, and its length where the header or a
// stream gives one. No check for joined recordings, no length measured.
MediaInfo streams(const MediaInput& input);

} // namespace MediaProbe
