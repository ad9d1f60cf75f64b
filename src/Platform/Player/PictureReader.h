#pragma once

#include "Platform/Media/FrameSequence.h"
#include "Platform/Media/MediaInfo.h"
#include "Platform/Media/VideoShaper.h"

#include <QImage>
#include <QSize>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ToneMapper;
class VideoReader;

// The pictures of a source's frames for the editor: the frame on screen at a time, read,
// decoded and timed by the export's reader (VideoReader), then turned and scaled to a size as
// the export shapes it and coloured as the player shows it (PQ and HLG tone mapped). Frames
// decoded for one time serve the next ones nearby. One thread at a time.
class PictureReader {
public:
    struct Frame {
        FramePtr picture; // as decoded
        FrameTime time;
        double readFrom = 0; // where reading started for it (SourceTimeline::readPoint), 0: the file's start
    };

    // Opens the file; throws MediaError when its picture cannot be read so.
    explicit PictureReader(const QString& path);
    ~PictureReader();

    // When the last frame is on screen. Throws MediaError.
    std::optional<FrameTime> lastFrame();

    // The frame on screen at `seconds`: the first one not ended by then (FrameTime::endedBy),
    // else the last. None without a frame, and when `stopping` answers true. Throws MediaError.
    std::optional<Frame> frameAt(double seconds, const std::function<bool()>& stopping = {});
    // Where reading starts for the frame on screen at `seconds` (0: the file's start). Throws
    // MediaError.
    double readPointFor(double seconds);

    // `frame` upright as the player shows it, at `size` device pixels of `devicePixelRatio`:
    // Format_RGB32. Null for an empty size. Throws MediaError.
    QImage picture(const Frame& frame, const QSize& size, qreal devicePixelRatio);

private:
    std::optional<size_t> decodedFrameAt(double seconds) const;
    bool reachable(double seconds) const;
    const FrameSequence::Frame* decodeNext(const std::function<bool()>& stopping);
    Frame keep(const FrameSequence::Frame& frame) const;
    void forget();
    void dropOldest();

    VideoStreamInfo m_video;
    std::optional<double> m_duration;
    std::unique_ptr<VideoReader> m_reader;
    std::unique_ptr<ToneMapper> m_toneMapper;
    std::optional<VideoShaper> m_shaper;
    QSize m_shaperSize;

    // The frames last decoded, in showing order, from where reading last started; the oldest
    // go first once they hold more than a bound of memory.
    std::deque<FrameSequence::Frame> m_decoded;
    size_t m_decodedBytes = 0;
    bool m_reading = false; // the reader goes on from the last of them
    bool m_fromFirstFrame = false; // the first of them is the video's first
    bool m_ended = false; // the last of them is the video's last
    double m_readFrom = 0;
};
