#pragma once

#include <QString>

class BusyLoad;

// What the editor's window shows on the clips users bring, measured with WindowBench in the
// real editor, each clip with the measures its kind is known for:
//   phone  (2 min 1080p30 HEVC, a keyframe each 2 s): exact seeks, a slow drag forth and
//          back, +5 s jumps (the right arrow) through the whole clip;
//   h264   (1080p30 H.264, a keyframe each 2 s): exact seeks, slow drags, the arrows' +-5 s;
//   camera (1080i25 .mts): exact seeks, slow drags, the trim start's handle dragged slowly
//          forth and back;
//   uhd    (4K HEVC): 40 fast drags, each followed by the time to its frame and until the
//          process falls idle, and the process's memory before and after them.
// A slow drag is 60 moves over 3 s across most of the track, as a user's hand goes; a fast
// one 10 moves over 0.3 s. Prints each figure for a person, and a line of
// `window/CLIP/MEASURE=VALUE` for each measure, for scripts (bench/compare-player.sh).
namespace WindowCheck {

enum class Kind { phone, h264, camera, uhd };

struct Options {
    bool threads = false; // also prints the processor time of each thread while each drag moves
    bool log = false; // also prints each seek's and key's pictures (WindowBench::setLog)
    BusyLoad* load = nullptr; // held still while the clip's frames are decoded by ffmpeg
};

// Measures the clip at `path` as `name`; false when it cannot be read or the editor cannot
// open it.
bool measure(const QString& name, Kind kind, const QString& path, const Options& options);

} // namespace WindowCheck
