#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class ClipFrames;
class Player;

// Measures playback as the editor needs it, on any Player and on the thread the player
// lives on: how many of the clip's frames playing shows against those it holds in that
// span, the main thread's longest stall meanwhile, and how long exact seeks (paused, inside
// keyframe intervals) take from seek() until the frame on screen at their target is shown.
// Each frame shown is told by ffmpeg's own decode of the clip (ClipFrames), so repeats and
// a seek's earlier pictures do not count. Each step runs its own event loop; `onFrame`,
// when set, runs at every new frame (where the editor paints).
class PlaybackBench {
public:
    PlaybackBench(Player& player, const ClipFrames& frames, std::function<void()> onFrame = {});

    // Plays, pauses and seeks through these in place of the player's own operations (the
    // editor's actions, which also move its playhead); an empty one keeps the player's.
    struct Controls {
        std::function<void()> play;
        std::function<void()> pause;
        std::function<void(double)> seek;
    };
    void setControls(Controls controls) { m_controls = std::move(controls); }
    // Prints every frame shown to standard output: when it came and which frame it is.
    void setLog(bool on) { m_log = on; }

    // Where seek() number `i` goes in a file of `duration` seconds: spread over the file and
    // away from keyframes a whole second apart.
    static double seekTarget(int i, double duration);
    // How far into a clip of `duration` seconds playing for `playSeconds` from its start, then
    // `seeks` seeks, may show frames: the clip's frames to decode to tell them.
    static double reach(double playSeconds, int seeks, double duration);

    // Opens the clip and waits for it and its first frame; false after `timeoutMs`.
    bool open(const QString& clip, int timeoutMs = 10000);
    // Plays from where the player stands for `seconds`, then pauses.
    void play(double seconds);
    // Makes `count` exact seeks (seekTarget()), one after the other.
    void seek(int count);
    // Makes `count` jumps of `offset` seconds: each from a place sought first (spread over the
    // file), timed as seek() times a seek; the place's own seek is not counted.
    void jump(int count, double offset);
    // Drags the playhead as a pointer does: `moves` seeks spread evenly from `from` to `to`
    // over `seconds`, without waiting for their pictures; then waits for the frame at `to`.
    void drag(double from, double to, int moves, double seconds);

    // Of the last play(): the frames shown, each counted once, after the one on screen when
    // it started; and the clip's frames from there to the last one shown.
    int framesShown() const { return m_framesShown; }
    int framesExpected() const { return m_framesExpected; }
    // Of the last play(): from play() to the first of those frames (ms); -1 when none came.
    double playStartMs() const { return m_playStartMs; }
    // While playing and seeking: the longest time the event loop did not turn (ms), which
    // also counts the time the system gave the thread to others, and the longest time it
    // worked without waiting (ms), which is the program's own.
    double longestStallMs() const { return m_longestStallNs / 1e6; }
    double longestBusyMs() const { return m_longestBusyNs / 1e6; }
    // seek() to the first showing of the seek's frame, in ms, one per seek; a seek whose
    // frame never came counts as the time waited for it.
    const std::vector<double>& seekTimesMs() const { return m_seekTimesMs; }
    int seeksMissed() const { return m_seeksMissed; }
    double seekMedianMs() const { return median(m_seekTimesMs); }
    double seekWorstMs() const { return worst(m_seekTimesMs); }
    // Of jump(), as of seek().
    const std::vector<double>& jumpTimesMs() const { return m_jumpTimesMs; }
    static double median(const std::vector<double>& times);
    static double worst(const std::vector<double>& times);
    // Runs the event loop until `condition` holds (checked every millisecond) or `timeoutMs`
    // have passed.
    static void waitUntil(const std::function<bool()>& condition, int timeoutMs);
    // Of the last drag(): the distinct pictures shown while it moved, and the time from its
    // last move until the frame at its end was shown (ms; the time waited, if it never was).
    int dragPictures() const { return m_dragPictures; }
    double dragSettleMs() const { return m_dragSettleMs; }

private:
    struct Shown {
        qint64 atNs;
        QImage reduced;
        int frame = -1; // the clip's, once told
    };
    void frameShown();
    void logFrame(qint64 sinceNs, int frame, const char* note) const;
    // Seeks to `target`, waits for its frame and the report; the time it took (ms), or the
    // time waited for it.
    double seekAndWait(double target);
    void watch(bool on);
    void tick();

    Player& m_player;
    const ClipFrames& m_clip;
    std::function<void()> m_onFrame;
    Controls m_controls;
    bool m_log = false;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestStallNs = 0;
    QElapsedTimer m_busy; // since the event loop last woke
    qint64 m_longestBusyNs = 0;
    bool m_watching = false;
    QElapsedTimer m_clock;
    int m_frames = 0;
    int m_timeReports = 0;
    qint64 m_lastReportNs = 0;
    int m_onScreen = 0; // the clip's frame the player shows, once told
    std::vector<Shown> m_shown; // of the step under way
    // Of the seek under way: the frame it must show, the one before it, and when it came.
    int m_seekWanted = -1;
    int m_seekBefore = -1;
    qint64 m_seekShownNs = -1;
    int m_framesShown = 0;
    int m_framesExpected = 0;
    double m_playStartMs = -1;
    std::vector<double> m_seekTimesMs;
    std::vector<double> m_jumpTimesMs;
    int m_seeksMissed = 0;
    int m_dragPictures = 0;
    double m_dragSettleMs = 0;
};
