#pragma once

#include "Platform/Media/FrameSequence.h"
#include "Platform/Media/MediaInfo.h"
#include "Platform/Media/VideoShaper.h"
#include "Platform/Player/ImageBuffers.h"
#include "Platform/Player/PictureSource.h"

#include <QImage>
#include <QSize>

#include <deque>
#include <memory>
#include <optional>

class ToneMapper;
class VideoReader;

// The pictures of a source's frames for the editor: the frame on screen at a time, read,
// decoded and timed by the export's reader (VideoReader), then turned and scaled to a size as
// the export shapes it and coloured as the player shows it (PQ and HLG tone mapped). Frames
// decoded for one time serve the next ones nearby, and a lookup stopped midway leaves the
// reading where it got to, for the next one to go on from. One thread at a time.
class PictureReader : public PictureSource {
public:
    // Opens the file, reading only its header: none when `stopping` answered true meanwhile.
    // Throws MediaError when its picture cannot be read so.
    static std::unique_ptr<PictureReader> open(const QString& path, const Stopping& stopping = {});
    ~PictureReader() override;

    // PictureSource; `stopping` may be left out here.
    const VideoStreamInfo& video() const override { return m_video; }
    std::optional<FrameTime> lastFrame(const Stopping& stopping = {}) override;
    std::optional<Frame> frameAt(double seconds, const Stopping& stopping = {}) override;
    std::optional<Frame> reached(double seconds) const override;
    bool readAhead(const Stopping& stopping) override;
    std::optional<double> readPointFor(double seconds, const Stopping& stopping = {}) override;
    QImage picture(const Frame& frame, const QSize& size, qreal devicePixelRatio) override;
    // ImageBuffers::prepare
    void preparePicture(const QSize& size) override { m_images.prepare(size); }

    // Whether a lookup of `seconds` goes on reading from where the last one got to.
    bool readsOnTo(double seconds) const;

private:
    PictureReader(std::unique_ptr<VideoReader> reader, const MediaInfo& info);

    bool startAt(double seconds, const Stopping& stopping);
    std::optional<size_t> decodedFrameAt(double seconds) const;
    const FrameSequence::Frame* decodeNext(const Stopping& stopping);
    Frame keep(const FrameSequence::Frame& frame) const;
    void forget();
    void dropOldest();

    VideoStreamInfo m_video;
    std::optional<double> m_duration;
    std::unique_ptr<VideoReader> m_reader;
    std::unique_ptr<ToneMapper> m_toneMapper;
    std::optional<VideoShaper> m_shaper;
    QSize m_shaperSize;
    ImageBuffers m_images { QImage::Format_RGB32 };

    // The frames last decoded, in showing order, from where reading last started; the oldest
    // go first once they hold more than a bound of memory. A frame passed over on the way to a
    // time leaves a gap between them.
    std::deque<FrameSequence::Frame> m_decoded;
    size_t m_decodedBytes = 0;
    bool m_reading = false; // the reader goes on from the last of them (or from where it started)
    std::optional<double> m_readTo; // the start of the last frame read since reading started
    bool m_fromFirstFrame = false; // the first of them is the video's first
    bool m_ended = false; // the last of them is the video's last
    double m_readFrom = 0;
};
