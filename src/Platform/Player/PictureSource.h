#pragma once

#include "Platform/Media/FrameTime.h"
#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/MediaInfo.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

// Where the paused picture's worker (PausedFrames) reads a file's frames and makes their
// pictures: PictureReader, or a scripted one in tests. A call given `stopping` asks it along
// the way and gives up once it answers true. One thread at a time.
class PictureSource {
public:
    using Stopping = std::function<bool()>;

    // How far past the last frame decoded a time may lie for decoding to go on from there
    // rather than start again at its keyframe: about half of a long keyframe interval.
    static constexpr double kReach = 1.0;

    struct Frame {
        FramePtr picture; // as decoded
        FrameTime time;
        double readFrom = 0; // where reading started for it (SourceTimeline::readPoint), 0: the file's start
    };

    virtual ~PictureSource() = default;

    // The picture's stream as the file's header tells it.
    virtual const VideoStreamInfo& video() const = 0;
    // When the last frame is on screen; none when stopped. Throws MediaError.
    virtual std::optional<FrameTime> lastFrame(const Stopping& stopping) = 0;
    // The frame on screen at `seconds` (FrameTime::endedBy: the first not ended by then, else
    // the last); none without a frame, and when stopped. Throws MediaError.
    virtual std::optional<Frame> frameAt(double seconds, const Stopping& stopping) = 0;
    // The frame the last lookup of `seconds`, stopped, got to on its way there: the last
    // frame decoded, where it shows before `seconds` and reading goes on toward it; else none.
    virtual std::optional<Frame> reached(double seconds) const = 0;
    // Reads the next frame after those kept while they leave room for it: false where there
    // is none (no room, the video's end, no reading under way, or stopped).
    virtual bool readAhead(const Stopping& stopping) = 0;
    // Where reading starts for the frame on screen at `seconds` (0: the file's start); none
    // when stopped. Throws MediaError.
    virtual std::optional<double> readPointFor(double seconds, const Stopping& stopping) = 0;
    // `frame` upright as the player shows it, at `size` device pixels of `devicePixelRatio`:
    // Format_RGB32. Null for an empty size. Throws MediaError.
    virtual QImage picture(const Frame& frame, const QSize& size, qreal devicePixelRatio) = 0;
    // Readies the memory of the next picture at `size` device pixels, so that it does not
    // cost the next picture() asked for.
    virtual void preparePicture(const QSize& size) = 0;
};
