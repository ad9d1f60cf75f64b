#pragma once

#include "Platform/Media/FrameTime.h"
#include "Platform/Player/CoreFlag.h"
#include "Platform/Player/CoreSeeks.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

// The rules that keep MpvPlayer's three parties in step for one file: the core that plays
// (mpv: the picture and sound while playing), the reader of the paused picture (PausedFrames:
// the frame the export draws, while paused) and the position the player reports. A state
// machine without threads, clocks or libraries: every input is an event, everything it does
// goes out through Effects, so every order of events can be tried without them.
//
// Its state is what it waits for, with the data of that wait; whether it plays is apart,
// since most waits happen both ways. An answer counts only in the state that asked for it:
// an answer to a question the state has moved on from is void, whenever it comes. The
// reader's pictures come in the order they were asked for; one of an earlier request than the
// newest is still shown while paused (a drag keeps the picture moving), but only the newest
// ends a seek and is reported.
//
// What it keeps true: paused and settled, the picture on screen is the reader's frame at the
// reported position; after play stopped, that position is where the core stopped. A paused
// seek leaves the core where it was (it would decode beside the reader), and its video off
// (its decoder's frames would sit beside the reader's); play() first sends it to the paused
// picture's frame, and its pictures are not shown until it is there.
class PlaybackMachine {
public:
    enum class State {
        opening, // the core and the reader have not both told the file is open
        settled, // nothing awaited: paused on the reader's picture, or playing
        findingPicture, // paused: the reader decodes the frame on screen at a time
        findingReadPoint, // to play from a time: the reader finds where decoding starts for it
        coreSeeking, // the core seeks (sent, not landed yet)
        askingPosition, // the core is asked where it stands: where play stopped, or a seek landed
        failed, // nothing more comes for the file
    };

    // Commands go to the core and the reader; reports go to the player's receivers, which may
    // call the player again: an adapter delivers them once the event that made them is done.
    struct Effects {
        virtual ~Effects() = default;
        // The core.
        virtual void corePause(quint64 command, bool paused) = 0; // answered by pauseSet(command)
        virtual void coreAskPause() = 0; // answered by pauseIs()
        // Whether it decodes its video (it starts decoding); answered by videoSet(command).
        virtual void coreVideo(quint64 command, bool decoding) = 0;
        virtual void coreAskPosition(quint64 question) = 0; // answered by positionIs()
        // An exact seek to `seconds`, its demuxer aimed at `readFrom` (none: at `seconds`);
        // answered by seekSent(seek), then the core's seekStarted() and restarted().
        virtual void coreSeek(quint64 seek, double seconds, std::optional<double> readFrom) = 0;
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

    State state() const { return State(m_state.index()); }
    bool playing() const { return m_playing; }

    // The user's.
    void play();
    void pause();
    void seek(double seconds);

    // The core's.
    void coreReady(); // commands can be sent
    void coreLoaded(double duration, const QSize& videoSize);
    void pauseSet(quint64 command);
    void pauseIs(bool paused);
    void videoSet(quint64 command);
    void pauseChanged(bool paused); // the core's own pause flag moved
    void seekSent(quint64 seek, bool refused);
    void seekStarted();
    void restarted(); // playing, or paused on a frame, from a load or seek on
    void positionIs(quint64 question, std::optional<double> seconds);
    void positionChanged(double seconds); // while it plays
    void reachedEnd();
    void leftEnd();
    void coreFailed(const QString& message);
    void coreFrame(const QImage& image); // the core drew a frame

    // The reader's.
    void readerOpened(bool readable, std::optional<FrameTime> lastFrame);
    void picture(quint64 request, const QImage& image, const FrameTime& frame, double readFrom);
    void located(quint64 request, double readFrom);
    void readerFailed(quint64 request);

private:
    // Where the core goes before it plays from a paused seek's picture.
    struct CoreAim {
        double seconds = 0;
        double readFrom = 0;
    };
    struct Opening {
        std::optional<double> seekWhenLoaded; // the last seek asked meanwhile
        bool played = false; // play() came: the core may have moved from the start
    };
    struct Settled {
        std::optional<CoreAim> aim; // paused on a seek's picture whose frame the core is not at
    };
    struct FindingPicture {
        double target = 0;
        bool reportsTarget = false; // a seek's: its frame's time is reported with it
    };
    struct FindingReadPoint {
        double target = 0;
    };
    struct CoreSeeking {
        double target = 0;
        bool aim = false; // only to the paused picture's frame, reported already
    };
    struct AskingPosition {
        quint64 question = 0;
    };
    struct Failed { };
    // In the order of State.
    using Wait = std::variant<Opening, Settled, FindingPicture, FindingReadPoint, CoreSeeking, AskingPosition, Failed>;
    static_assert(std::variant_size_v<Wait> == size_t(State::failed) + 1);

    // What is known of the parties, apart from what the state waits for.
    struct Core {
        bool ready = false;
        bool loaded = false;
        bool shownFrame = false; // it has restarted once: its positions are real
        bool atEnd = false;
        bool rendering = false; // as last told
        double duration = 0;
        QSize videoSize;
    };
    struct Reader {
        enum class Status { unknown, readable, unreadable } status = Status::unknown;
        bool failed = false; // the newest request's picture could not be read: the core's stands in
        std::optional<FrameTime> lastFrame;
        quint64 requests = 0; // the newest is the one awaited
        quint64 shown = 0; // whose picture is on screen
    };

    bool failed() const { return std::holds_alternative<Failed>(m_state); }
    bool readable() const { return m_reader.status == Reader::Status::readable; }
    // Whether the picture is the core's: playing from where the player stands, or where the
    // reader cannot read it.
    bool showsCoreFrames() const;
    void stopped();
    void announceLoaded();
    void startSeek(double seconds);
    void findPicture(double seconds, bool reportsTarget);
    void locate(double seconds);
    void sendSeek(double seconds, std::optional<double> readFrom, bool aim);
    void landed();
    void askPosition();
    void report(double seconds, bool now);
    void tellPause(bool paused);
    void tellVideo(bool decoding);
    void resumeCore();
    void setPlaying(bool playing);
    void updateCore();

    Effects& m_effects;
    Wait m_state;
    bool m_playing = false;
    Core m_core;
    CoreFlag m_pause { true }; // it starts paused
    CoreFlag m_video { true }; // and decoding
    CoreSeeks m_seeks;
    Reader m_reader;
    quint64 m_questions = 0; // of the core's position
    double m_position = 0; // the last one reported (or held back to be)
};
