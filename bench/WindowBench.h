#pragma once

#include "PaintedPictures.h"
#include "ProcessUsage.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class BenchEditor;
class ClipFrames;

// Measures what the editor's window shows while a user drags, clicks and presses keys in it,
// through the editor's own paths: the timeline track's mouse handling (QTest presses, moves
// and releases on the real TimelineTrackView), the editor's keys and its seek. Each picture
// the video view paints is told by ffmpeg's own decode of the clip (ClipFrames). Each step
// runs its own event loop, on the main thread where the editor lives.
class WindowBench {
public:
    WindowBench(BenchEditor& editor, const ClipFrames& frames);
    ~WindowBench();
    WindowBench(const WindowBench&) = delete;
    WindowBench& operator=(const WindowBench&) = delete;

    // Prints each seek's and key's pictures painted: when, and which of the clip's frames (told
    // among all those near it and the one before).
    void setLog(bool on) { m_log = on; }

    // Waits for the clip the editor opened and its first picture painted; false after
    // `timeoutMs`.
    bool open(int timeoutMs);

    // The editor's seek, as a click on the timeline or a marker's row makes it: ms until the
    // frame on screen at `seconds` is painted (the time waited, if it never is).
    double seek(double seconds);
    // A key the editor takes (the arrows jump 5 s): ms until the frame at the playhead it set
    // is painted.
    double key(Qt::Key key);

    // What a press takes on the track: the track itself (scrubbing), or the trim start's handle.
    enum class Grip { track, startHandle };
    struct Drag {
        int moves = 0; // made; moves that came late are merged into one, as a pointer's are
        int pictures = 0; // distinct frames painted while it moved, the one before it not counted
        double frozenMs = 0; // the longest time while it moved without a new picture painted
        double settleMs = 0; // from the release until the frame at its end was painted
        bool settled = false; // that frame was painted
        double refreshPerS = 0; // the window's repaints a second while it moved
        double turnsPerS = 0; // turns of the event loop a second meanwhile
        double stallMs = 0; // the longest time the event loop did not turn meanwhile
        std::map<QString, double> threadsMs; // processor time by thread name while it moved
    };
    // Presses on the track (for the handle: on the handle) and moves the pointer in `moves`
    // even steps over `seconds` from `from` to `to` (fractions of the track's width; the
    // handle starts where it stands), then releases; waits for the frame at its end. The
    // picture at its start is shown first.
    Drag drag(Grip grip, double from, double to, int moves, double seconds);
    // After the last drag's release: ms until the process fell idle (its threads together
    // used under kIdleShare of one core over kIdleWindowMs), or `maxMs` when it did not by
    // then.
    double idleAfterRelease(double maxMs);

    static constexpr double kIdleWindowMs = 250;
    static constexpr double kIdleShare = 0.1;

private:
    // Waits until the frame `wanted` is painted after `sinceNs`; when it was painted, or -1.
    qint64 waitForFrame(int wanted, const std::set<int>& candidates, qint64 sinceNs, int timeoutMs);
    int identify(const QImage& reduced, const std::set<int>& candidates, int likely) const;
    double timed(const std::function<void()>& action);
    void countDrag(Drag& drag, const std::vector<std::pair<qint64, int>>& targets, int before, qint64 released) const;
    void sample();
    void stopSampling();
    qint64 now() const { return m_clock.nsecsElapsed(); }
    void logPictures(qint64 start, int before, int wanted) const;

    BenchEditor& m_editor;
    const ClipFrames& m_clip;
    QElapsedTimer m_clock;
    std::unique_ptr<PaintedPictures> m_painted;
    int m_onScreen = 0; // the clip's frame painted last, once told
    bool m_log = false;

    // Of the frame waited for: which, told among which, and when it was painted.
    int m_wanted = -1;
    std::set<int> m_candidates;
    qint64 m_waitSinceNs = 0;
    qint64 m_foundNs = -1;

    // While a drag moves: the window's repaints, the event loop's turns and longest stall.
    bool m_counting = false;
    int m_refreshes = 0;
    int m_turns = 0;
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestStallNs = 0;

    // After a release: the process's threads, read every kSampleMs.
    QTimer m_sampler;
    std::vector<std::pair<qint64, ProcessUsage::Threads>> m_samples;
    qint64 m_releasedNs = 0;
};
