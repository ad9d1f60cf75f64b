#pragma once

#include "Platform/Player/PausedFrames.h"
#include "Platform/Player/PlaybackMachine.h"
#include "Platform/Player/Player.h"

#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class MpvSession;
struct mpv_event;
struct mpv_event_property;

// The player on libmpv, rendering in software (no GPU needed, also on the offscreen and
// Xvfb platforms). Each open() starts a session of its own (an mpv core with its render
// thread, see MpvSession) and stops the one before, so nothing of an old file can reach
// this object. mpv's callbacks only post; its events are drained on this object's thread
// and re-emitted as the signals of Player; the core is only ever called asynchronously.
//
// mpv plays: the picture and the sound while playing are its own. The paused picture is
// not: it is the frame the export draws at the time the player stands at, read by the
// export's own reader (PausedFrames), so that a frame shown paused is the frame a marker
// placed there lands on. A seek while paused shows that picture and reports its frame's
// start; the core moves there when play() comes, so that playing goes on from it, and its
// frames are shown once it is there. Playing, a seek goes to the core. A file the media
// layer cannot read is shown as mpv shows it. Which of them is listened to when is
// PlaybackMachine's to say: this class only carries its events and effects to and from mpv
// and the reader, and emits the signals it reports once each event is handled.
//
// libmpv needs the C numeric locale: the application sets LC_NUMERIC to "C" right after
// creating QApplication; otherwise every open() fails with a message saying so. The
// environment variable TALLYVANTAGE_AUDIO_OUTPUT, when set, names mpv's audio output
// ("null" in the tests); without a sound device the file plays on silently.
class MpvPlayer : public Player, private PlaybackMachine::Effects {
    Q_OBJECT
public:
    explicit MpvPlayer(QObject* parent = nullptr);
    // Returns at once: the session ends on its own thread (see waitForTeardowns()).
    ~MpvPlayer() override;

    void open(const QString& path) override;
    void play() override;
    void pause() override;
    void seek(double seconds) override;
    void setFrameSize(const QSize& devicePixels, qreal devicePixelRatio = 1.0) override;

    // Waits until every destroyed or replaced player has released libmpv and its reader, for
    // about a second at most (PlayerWorkers::waitForStopped()). Runs by itself when the
    // QCoreApplication is destroyed; call it earlier to have nothing outlive a given point
    // (tests do, to count leaks).
    static void waitForTeardowns();

private:
    void endSession();
    // Hands an event to the machine, then delivers the reports it made.
    template <typename Event> void feed(Event event);
    void deliverReports();
    void drain(quint64 serial);
    void takeFrame(quint64 serial);
    void handleEvent(const mpv_event& event);
    void handleProperty(quint64 id, const mpv_event_property& property);
    void handleReply(quint64 request, int error, const mpv_event_property* property);
    void emitTime(double seconds, bool now);
    void emitHeldTime();
    void forgetHeldTime();

    // PlaybackMachine::Effects
    void corePause(quint64 command, bool paused) override;
    void coreAskPause() override;
    void coreVideo(quint64 command, bool decoding) override;
    void coreAskPosition(quint64 question) override;
    void coreSeek(quint64 seek, double seconds, std::optional<double> readFrom) override;
    void coreRendering(bool rendering) override;
    void readerShow(quint64 request, double seconds) override;
    void readerLocate(quint64 request, double seconds) override;
    void readerRest() override;
    void reportTime(double seconds, bool now) override;
    void flushTime() override;
    void dropHeldTime() override;
    void reportPlaying(bool playing) override;
    void reportLoaded(double duration, const QSize& videoSize, std::optional<FrameTime> lastFrame) override;
    void reportPicture(const QImage& image, std::optional<FrameTime> frame) override;
    void reportEnded() override;
    void reportFailed(const QString& message) override;

    std::shared_ptr<MpvSession> m_session;
    std::shared_ptr<PausedFrames> m_stills;
    std::optional<PlaybackMachine> m_machine; // of the session's file
    quint64 m_serial = 0; // of m_session and m_stills; posts of any other are dropped
    QSize m_frameSize;
    qreal m_devicePixelRatio = 1.0;
    QElapsedTimer m_lastTimeReport;
    QTimer m_timeReportTimer;
    std::optional<double> m_pendingTime; // held back by the report limit
    // The machine's reports, in order, delivered once the event that made them is done: a
    // receiver may call the player again, or open another file, and the machine is never
    // re-entered or replaced in the middle of an event. Forgotten with the session.
    std::deque<std::function<void()>> m_reports;
    bool m_delivering = false;

    // What this object knows of the session's core; forgotten with it.
    struct CoreState {
        bool seen = false; // the core exists: commands can be sent
        int loadRepliesDue = 0;
        double loadedDuration = 0;
        QSize loadedVideoSize;
    };
    CoreState m_core;
};
