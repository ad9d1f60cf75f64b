#pragma once

#include "Platform/Media/FrameTime.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

// The rules that keep MpvPlayer's three parties in step for one file: the core that plays
// (mpv: the picture and sound while playing), the reader of the paused picture (PausedFrames:
// the frame the export draws, while paused) and the position the player reports. A state
// machine without threads, clocks or libraries: every input is an event, everything it does
// goes out through Effects, so every order of events can be tried without them.
//
// Its state is what it waits for; whether it plays is apart, since most waits happen both
// ways. An answer counts only in the state that asked for it: an answer to a question the
// state has moved on from is void, whenever it comes. The reader's pictures come in the
// order they were asked for; one of an earlier request than the newest is still shown while
// paused (a drag keeps the picture moving), but only the newest ends a seek and is reported.
class PlaybackMachine {
public:
    enum class State {
        opening, // the core and the reader have not both told the file is open
        settled, // nothing awaited: paused on the reader's picture, or playing
        findingPicture, // paused: the reader decodes the frame on screen at a time
        findingReadPoint, // to play from a time: the reader finds where decoding starts for it
        coreSeeking, // the core seeks (sent, not yet playing from there)
        askingLanding, // the core has sought: asked where it landed
        askingStop, // play stopped (pause, end): asked the core where
        failed, // nothing more comes for the file
    };

    struct Effects {
        virtual ~Effects() = default;
        // The core.
        virtual void corePause(bool paused) = 0; // answered by pauseSet()
        virtual void coreAskPause() = 0; // answered by pauseIs()
        virtual void coreAskPosition(quint64 question) = 0; // answered by positionIs()
        // An exact seek to `seconds`, its demuxer aimed at `readFrom` (none: at `seconds`);
        // answered by seekSent(), then the core's seekStarted() and restarted().
        virtual void coreSeek(double seconds, std::optional<double> readFrom) = 0;
        virtual void coreRendering(bool rendering) = 0; // whether its frames are drawn
        // The reader.
        virtual void readerShow(quint64 request, double seconds) = 0; // answered by picture()
        virtual void readerLocate(quint64 request, double seconds) = 0; // answered by located()
        virtual void readerRest() = 0; // playing: no reading ahead
        // What the player reports. A position held back by the report limit is one a seek
        // leaves (dropHeldTime()), or the last one before the end (flushTime()).
        virtual void reportTime(double seconds, bool now) = 0;
        virtual void flushTime() = 0;
        virtual void dropHeldTime() = 0;
        virtual void reportPlaying(bool playing) = 0;
        virtual void reportLoaded(double duration, const QSize& videoSize, std::optional<FrameTime> lastFrame) = 0;
        virtual void reportPicture(const QImage& image, std::optional<FrameTime> frame) = 0;
        virtual void reportEnded() = 0;
        virtual void reportFailed(const QString& message) = 0;
    };

    explicit PlaybackMachine(Effects& effects);
    PlaybackMachine(const PlaybackMachine&) = delete;
    PlaybackMachine& operator=(const PlaybackMachine&) = delete;

    // A file opened: asks the reader for the first picture.
    void start();

    State state() const { return m_state; }
    bool playing() const { return m_playing; }
    // Whether the picture is the core's: playing, or where the reader cannot read it.
    bool showsCoreFrames() const { return m_reader == Reader::unreadable || m_coreFrames || m_playing; }

    // The user's.
    void play();
    void pause();
    void seek(double seconds);

    // The core's.
    void coreReady(); // commands can be sent
    void coreLoaded(double duration, const QSize& videoSize);
    void pauseSet();
    void pauseIs(bool paused);
    void pauseChanged(bool paused); // the core's own pause flag moved
    void seekSent(bool refused);
    void seekStarted();
    void restarted(); // playing, or paused on a frame, from a load or seek on
    void positionIs(quint64 question, std::optional<double> seconds);
    void positionChanged(double seconds); // while it plays
    void reachedEnd();
    void leftEnd();
    void coreFailed(const QString& message);

    // The reader's.
    void readerOpened(bool readable, std::optional<FrameTime> lastFrame);
    void picture(quint64 request, const QImage& image, const FrameTime& frame, double readFrom);
    void located(quint64 request, double readFrom);
    void readerFailed(quint64 request);

private:
    enum class Reader { unknown, readable, unreadable };
    // Where the core goes before it plays: a paused seek leaves it where it was, so that it
    // does not decode beside the reader.
    struct CoreAim {
        double seconds = 0;
        double readFrom = 0;
    };

    void announceLoaded();
    void startSeek(double seconds);
    void findPicture(double seconds, bool reported);
    void sendSeek(double seconds, std::optional<double> readFrom);
    void finishSeek();
    void askStop();
    void report(double seconds, bool now);
    void tellPause(bool paused);
    void resumeCore();
    void setPlaying(bool playing);
    void updateRendering();

    Effects& m_effects;
    State m_state = State::opening;
    bool m_playing = false;

    bool m_coreReady = false;
    bool m_coreLoaded = false;
    bool m_restarted = false; // the core has shown a frame: its positions are real
    bool m_toldPaused = true; // the core starts paused
    int m_pausesDue = 0; // sent, not answered: the core's own flag is stale meanwhile
    int m_seeksDue = 0;
    bool m_coreSeekRunning = false; // the newest seek sent is the one the core runs
    bool m_atEnd = false;
    bool m_rendering = false;
    double m_duration = 0;
    QSize m_videoSize;

    Reader m_reader = Reader::unknown;
    bool m_coreFrames = false; // the core's frames stand in for a picture the reader could not read
    std::optional<FrameTime> m_lastFrame;
    quint64 m_requests = 0; // of the reader; the newest is the one awaited
    quint64 m_shownRequest = 0; // whose picture is on screen

    std::optional<double> m_seekWhenLoaded;
    double m_target = 0; // of the seek under way, or where play stopped
    bool m_reportsTarget = false; // findingPicture: for a seek, whose frame's time is reported
    bool m_reportedByPicture = false; // coreSeeking: its time is reported, the core only aims
    std::optional<CoreAim> m_coreAim;
    quint64 m_questions = 0; // of the core's position; the newest is the one awaited
    double m_position = 0; // the last one reported (or held back to be)
};
