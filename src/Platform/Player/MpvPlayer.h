#pragma once

#include "Platform/Player/Player.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>

class MpvSession;
struct FrameTime;
struct mpv_event;
struct mpv_event_property;

// The player on libmpv, rendering in software (no GPU needed, also on the offscreen and
// Xvfb platforms). Each open() starts a session of its own (an mpv core with its render
// thread, see MpvSession) and stops the one before, so nothing of an old file can reach
// this object. mpv's callbacks only post; its events are drained on this object's thread
// and re-emitted as the signals of Player; the core is only ever called asynchronously.
//
// libmpv needs the C numeric locale: the application sets LC_NUMERIC to "C" right after
// creating QApplication; otherwise every open() fails with a message saying so. The
// environment variable TALLYVANTAGE_AUDIO_OUTPUT, when set, names mpv's audio output
// ("null" in the tests); without a sound device the file plays on silently.
class MpvPlayer : public Player {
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

    // Waits until every destroyed or replaced player has released libmpv. Runs by itself
    // when the QCoreApplication is destroyed; call it earlier to have nothing outlive a
    // given point (tests do, to count leaks).
    static void waitForTeardowns();

private:
    void endSession();
    void drain(quint64 serial);
    void takeFrame(quint64 serial);
    void fail(quint64 serial, const QString& message);
    void handleEvent(const mpv_event& event);
    void handleProperty(quint64 id, const mpv_event_property& property);
    void handleReply(quint64 request, int error, const mpv_event_property* property);
    void reachEnd();
    void requestPause(bool paused);
    void startSeek(double seconds);
    void frameFound(quint64 serial, quint64 request, std::optional<FrameTime> frame);
    void lastFrameFound(quint64 serial, std::optional<ShownFrame> frame);
    void announceLoaded();
    void sendSeek(double seconds);
    void finishSeek(bool landed);
    void reportTime(double seconds, bool now);
    void flushTime();

    std::shared_ptr<MpvSession> m_session;
    quint64 m_serial = 0; // of m_session; posts of any other are dropped
    QSize m_frameSize;
    qreal m_devicePixelRatio = 1.0;
    QElapsedTimer m_lastTimeReport;
    QTimer m_timeReportTimer;

    // What this object knows of the current session's file; forgotten with it.
    struct FileState {
        bool coreSeen = false; // the core exists: commands can be sent
        bool loaded = false;
        bool playbackStarted = false; // the first frame after loading is out: times are real
        bool failed = false;
        bool atEnd = false;
        int pauseRequests = 0; // sent, not yet answered: the core's own reports are stale
        int loadRepliesDue = 0;
        double loadedDuration = 0;
        QSize loadedVideoSize;
        std::optional<ShownFrame> lastFrame;
        bool lastFrameKnown = false;
        bool loadAnnounced = false;
        std::optional<double> seekWhenLoaded;
        int seeksSent = 0;
        int seeksAnswered = 0;
        enum class Seek { none, finding, sent, running, reading } seek = Seek::none;
        quint64 frameRequests = 0; // the last one is the seek's that is finding its frame
        double seekTarget = 0; // of the seek finding its frame
        std::optional<double> seekFrame; // the start of the frame the seek shows, when known
        std::optional<double> pendingTime; // held back by the report limit
    };
    FileState m_file;
};
