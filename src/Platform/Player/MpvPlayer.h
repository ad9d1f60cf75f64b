#pragma once

#include "Platform/Player/PausedFrames.h"
#include "Platform/Player/Player.h"

#include <QElapsedTimer>
#include <QTimer>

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
// start; the core moves there when play() comes, so that playing goes on from it. Playing,
// a seek goes to the core. A file the media layer cannot read is shown as mpv shows it.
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

    // Waits until every destroyed or replaced player has released libmpv and its reader.
    // Runs by itself when the QCoreApplication is destroyed; call it earlier to have nothing
    // outlive a given point (tests do, to count leaks).
    static void waitForTeardowns();

private:
    void endSession();
    void drain(quint64 serial);
    void takeFrame(quint64 serial);
    void fail(quint64 serial, const QString& message);
    void handleEvent(const mpv_event& event);
    void handleProperty(quint64 id, const mpv_event_property& property);
    void handleReply(quint64 request, int error, const mpv_event_property* property);
    void stillsOpened(bool readable, std::optional<FrameTime> lastFrame);
    void stillShown(const PausedFrames::Picture& picture);
    void stillLocated(quint64 request, double readFrom);
    void stillFailed(quint64 request);
    void reachEnd();
    void setPlaying(bool playing);
    void requestPause(bool paused);
    void showStill(double seconds);
    void startSeek(double seconds);
    void announceLoaded();
    void sendSeek(double seconds, std::optional<double> readFrom);
    void finishSeek(bool landed);
    void reportTime(double seconds, bool now);
    void flushTime();
    bool stills() const { return m_file.stills == Stills::readable; }
    // Whether the picture is the core's: playing, and where the reader cannot read it.
    bool showsCoreFrames() const { return m_file.stills == Stills::unreadable || isPlaying() || m_file.coreFrames; }

    std::shared_ptr<MpvSession> m_session;
    std::shared_ptr<PausedFrames> m_stills;
    quint64 m_serial = 0; // of m_session and m_stills; posts of any other are dropped
    QSize m_frameSize;
    qreal m_devicePixelRatio = 1.0;
    QElapsedTimer m_lastTimeReport;
    QTimer m_timeReportTimer;

    enum class Stills { unknown, readable, unreadable };
    // What this object knows of the current session's file; forgotten with it.
    struct FileState {
        bool coreSeen = false; // the core exists: commands can be sent
        bool loaded = false;
        bool playbackStarted = false; // the first frame after loading is out: times are real
        bool failed = false;
        bool atEnd = false;
        int pauseRequests = 0; // sent, not yet answered: the core's own reports are stale
        // stillRequests when play stopped: the paused picture is due where the core stopped,
        // unless another was asked for since.
        std::optional<quint64> stillWhenPaused;
        int loadRepliesDue = 0;
        double loadedDuration = 0;
        QSize loadedVideoSize;
        Stills stills = Stills::unknown;
        std::optional<FrameTime> lastFrame;
        bool loadAnnounced = false;
        // The core's frames stand in for the paused picture that could not be read.
        bool coreFrames = false;
        std::optional<double> seekWhenLoaded;
        int seeksSent = 0;
        int seeksAnswered = 0;
        // finding: the paused picture, or where reading starts, is looked up first.
        enum class Seek { none, finding, sent, running, reading } seek = Seek::none;
        quint64 stillRequests = 0; // the last one is the one whose answer counts
        double seekTarget = 0; // of the seek under way
        bool seekReported = false; // its picture's time is reported: the core's landing is not
        bool playAfterSeek = false; // play() came while the seek was finding its place
        // Where the core goes before it plays: the paused picture's frame, and where reading
        // starts for it. A paused seek leaves the core alone, so that it does not decode
        // beside the reader.
        struct CoreSeek {
            double seconds = 0;
            double readFrom = 0;
        };
        std::optional<CoreSeek> coreSeek;
        std::optional<double> pendingTime; // held back by the report limit
    };
    FileState m_file;
};
