#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class Player;

// Measures playback as the editor needs it, on any Player and on the thread the player
// lives on: how many frames playing hands over against the frames the clip holds in that
// span, the main thread's longest stall meanwhile, and how long exact seeks (paused, inside
// keyframe intervals) take from seek() until their frame is there. Each step runs its own
// event loop; `onFrame`, when set, runs at every new frame (where the editor paints).
class PlaybackBench {
public:
    explicit PlaybackBench(Player& player, std::function<void()> onFrame = {});

    // Plays, pauses and seeks through these in place of the player's own operations (the
    // editor's actions, which also move its playhead); an empty one keeps the player's.
    struct Controls {
        std::function<void()> play;
        std::function<void()> pause;
        std::function<void(double)> seek;
    };
    void setControls(Controls controls) { m_controls = std::move(controls); }

    // Opens the clip and waits for it and its first frame; false after `timeoutMs`.
    bool open(const QString& clip, int timeoutMs = 10000);
    // Plays from the start for `seconds`, then pauses.
    void play(double seconds, double frameRate);
    // Makes `count` exact seeks spread over the file, one after the other.
    void seek(int count);

    int framesShown() const { return m_framesShown; }
    int framesExpected() const { return m_framesExpected; }
    // While playing and seeking: the longest time the event loop did not turn (ms), which
    // also counts the time the system gave the thread to others, and the longest time it
    // worked without waiting (ms), which is the program's own.
    double longestStallMs() const { return m_longestStallNs / 1e6; }
    double longestBusyMs() const { return m_longestBusyNs / 1e6; }
    // seek() to the seek's frame, in ms, one per seek; a seek whose frame never came
    // counts as the two seconds waited for it.
    const std::vector<double>& seekTimesMs() const { return m_seekTimesMs; }
    double seekMedianMs() const;
    double seekWorstMs() const;

private:
    void waitUntil(const std::function<bool()>& condition, int timeoutMs);
    void watch(bool on);
    void tick();

    Player& m_player;
    std::function<void()> m_onFrame;
    Controls m_controls;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestStallNs = 0;
    QElapsedTimer m_busy; // since the event loop last woke
    qint64 m_longestBusyNs = 0;
    bool m_watching = false;
    QElapsedTimer m_clock;
    qint64 m_lastFrameNs = 0;
    int m_frames = 0;
    int m_timeReports = 0;
    int m_framesShown = 0;
    int m_framesExpected = 0;
    std::vector<double> m_seekTimesMs;
    bool m_seeking = false;
    std::vector<std::pair<qint64, QImage>> m_seekFrames; // of the seek under way
};
