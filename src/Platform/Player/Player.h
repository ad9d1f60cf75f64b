#pragma once

#include "Platform/Media/FrameTime.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

// The media player behind the editor: one local video file at a time, with its sound, its
// picture rendered into images at the size the view paints them, shaped as the export
// writes it (its pixel aspect and the file's display matrix applied: stretched, turned,
// mirrored). Every operation returns at once (the player never makes its thread wait on
// the media stack); what happens comes back as signals on the player's thread. After
// open(), nothing of an earlier file is ever reported: no time, end, failure, size or
// frame of it.
//
// A view uses it so:
//   - on every resize, fit the video into the view (aspect from videoSize(), or from the
//     video fields it already knows) and call setFrameSize() with the fitted rectangle's
//     size in device pixels and the device pixel ratio; an empty size renders nothing;
//   - on frameReady(), update(); in paintEvent(), draw frame() at the rectangle's top-left
//     corner. The frame carries the device pixel ratio, so it maps 1:1 onto device pixels
//     and the paint copies it without scaling. Right after a resize the frame may still
//     have the previous size until the next one arrives: draw it into the rectangle then.
//   - a null frame (before the first one, after open(), a file without a picture): paint
//     nothing there.
// The editor drives it with open(), play(), pause() and seek(), and follows time(),
// isPlaying() and ended() through the signals below.
class Player : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens a local regular file, replacing the current one, paused at its start. Forgets
    // the old file at once: time() 0, duration() 0, an empty videoSize(), no lastFrame(),
    // a null frame() (with frameReady()), no shownFrame() (with shownFrameChanged() if there
    // was one) and not playing (with playingChanged() if it was).
    // A path that is no local regular file (a folder, device, pipe, URL) fails with failed().
    virtual void open(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Exact seek, not to the keyframe before: paused, the picture becomes the frame on
    // screen at `seconds` (FrameTime::endedBy: the first one not ended by then, else the
    // last), the frame the export draws a marker at that time on; playing, playback goes on
    // from there. The finished seek reports the time of the frame it shows by timeChanged(),
    // which may lie before `seconds` (`seconds` itself, before the first frame). A seek made
    // before the file is loaded is made when it is (the last one wins).
    virtual void seek(double seconds) = 0;
    // The size in device pixels at which the view paints the frame, and the view's device
    // pixel ratio. Frames are rendered at exactly that size (the picture is stretched to
    // it: keep the video's aspect when choosing it). Empty until a view says otherwise.
    virtual void setFrameSize(const QSize& devicePixels, qreal devicePixelRatio = 1.0) = 0;

    bool isPlaying() const { return m_playing; }
    double time() const { return m_time; } // seconds; the last position reported
    double duration() const { return m_duration; } // seconds; 0 until loaded, or unknown
    // The upright picture's size as shown, in square pixels (a pixel aspect applied); empty
    // without a picture.
    QSize videoSize() const { return m_videoSize; }
    // When the picture's last frame is on screen (a seek past it shows it too); none
    // without a picture, or until loaded.
    std::optional<FrameTime> lastFrame() const { return m_lastFrame; }
    QImage frame() const { return m_frame; } // the latest picture; null when there is none
    // Paused, the frame whose picture frame() holds, as the export times it: the board the
    // export draws on it goes over it. None while playing (play() clears it), after open()
    // until a paused picture comes, and where the picture is not one the export's reader timed.
    std::optional<FrameTime> shownFrame() const { return m_shownFrame; }

signals:
    // The file is open: duration(), videoSize() and lastFrame() are known.
    void loaded();
    // The file cannot be played; nothing more comes for it.
    void failed(const QString& message);
    // The position moved: while playing at most 30 times a second (and the last position
    // at once, before ended()), and always once when a seek has finished. Opening a file
    // reports no time of its own.
    void timeChanged(double seconds);
    void playingChanged(bool playing);
    // Playback reached the end of the file. The player pauses there and keeps showing the
    // last frame; a seek back and play() go on from there.
    void ended();
    // frame() holds a new picture (or became null).
    void frameReady();
    // shownFrame() changed.
    void shownFrameChanged();

protected:
    // For implementations: each stores the value and emits its signal. The time is
    // announced when `always` or when it changed; the others only when they changed.
    void setPlayingState(bool playing);
    void setTimeState(double seconds, bool always);
    void setLoadedState(double duration, const QSize& videoSize, std::optional<FrameTime> lastFrame);
    void setFrameState(const QImage& frame);
    // Playing clears it.
    void setShownFrameState(std::optional<FrameTime> frame);
    // What open() forgets, announced as open() says.
    void forgetFile();

private:
    bool m_playing = false;
    double m_time = 0;
    double m_duration = 0;
    QSize m_videoSize;
    std::optional<FrameTime> m_lastFrame;
    QImage m_frame;
    std::optional<FrameTime> m_shownFrame;
};
