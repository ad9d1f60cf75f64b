/*
 * Runs the window measures for one clip. measure probes the clip, has ffmpeg decode its frames
 * while any BusyLoad is held, opens the clip in a BenchEditor of kWindow's size and hands the
 * editor and the frames to a WindowBench. It then runs the groups of measures that the clip's Kind
 * selects. Each group drives the bench with seeks, drags or key presses and prints its figures for
 * a reader. It also adds the same figures to a Summary, which prints them as one line of tokens
 * per group and then starts the next line empty.
 */
#include "WindowCheck.h"

#include "BenchEditor.h"
#include "BusyLoad.h"
#include "ClipFrames.h"
#include "PlaybackBench.h"
#include "ProcessUsage.h"
#include "WindowBench.h"

#include "Models/AppState.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaProbe.h"

#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const QSize kWindow(1280, 800);
// Passed to WindowBench::open as its timeout, so a clip whose first picture is not painted within
// 30 s makes measure fail.
constexpr int kOpenMs = 30000;
// Number of seeks; each target comes from PlaybackBench::seekTarget(i, duration) for i from 0 to
// 19.
constexpr int kSeeks = 20;
// A user's slow drag across most of the track, and a quick flick.
constexpr int kSlowMoves = 60;
constexpr double kSlowSeconds = 3;
constexpr int kFastDrags = 40;
constexpr int kFastMoves = 10;
constexpr double kFastSeconds = 0.3;
// Track drags run between these two fractions of the track's width; kTrimTo is the fraction the
// trim start's handle is dragged to.
constexpr double kNear = 0.1; // of the track's width
constexpr double kFar = 0.9;
constexpr double kTrimTo = 0.6;
// Each pair is one right-arrow press and then one left-arrow press, so 12 timed keys in all.
constexpr int kKeyPairs = 6;
constexpr double kJumpSeconds = 5;
// How long the process may take to fall idle after a release, and how long it is watched.
constexpr double kIdleWithinMs = 1000;
constexpr double kIdleWatchMs = 2000;
// How long the picture stands after the fast drags before the memory is read again.
constexpr int kRestMs = 2000;

// Prints `window/CLIP/MEASURE=VALUE` tokens, one line per group of measures.
class Summary {
public:
    explicit Summary(const QString& clip)
        : m_clip(clip.toUtf8())
    {
    }
    // The first token gets no leading space. Integral values print with no decimals and other
    // values with one: 42.0 prints as 42 and 16.66 as 16.7.
    void add(const char* measure, double value)
    {
        m_line += QByteArray(m_line.isEmpty() ? "" : " ") + "window/" + m_clip + "/" + measure + "="
            + QByteArray::number(value, 'f', value == std::round(value) ? 0 : 1);
    }
    // Ends the current line and empties it, so the next group's tokens start a fresh line; the
    // flush sends the line out at once instead of leaving it in the buffer.
    void print()
    {
        std::printf("%s\n", m_line.constData());
        std::fflush(stdout);
        m_line.clear();
    }

private:
    QByteArray m_clip;
    QByteArray m_line;
};

// Prints the median and worst time for a reader, then the same two values as `<measure>_median_ms`
// and `<measure>_worst_ms` on their own summary line.
void printTimes(Summary& summary, const char* what, const char* measure, const std::vector<double>& times)
{
    const double median = PlaybackBench::median(times);
    const double worst = PlaybackBench::worst(times);
    std::printf("  %s: median %.1f ms, worst %.1f ms (%d)\n", what, median, worst, int(times.size()));
    summary.add((QByteArray(measure) + "_median_ms").constData(), median);
    summary.add((QByteArray(measure) + "_worst_ms").constData(), worst);
    summary.print();
}

void printThreads(const QString& clip, const char* drag, const std::map<QString, double>& threads)
{
    std::vector<std::pair<double, QString>> sorted;
    double total = 0;
    for (const auto& [name, ms] : threads) {
        sorted.emplace_back(ms, name);
        total += ms;
    }
    // Sorting the reversed range orders the threads from most milliseconds down. Threads under 1
    // ms are left out of the list but still counted in the total.
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("[threads] %s %s: %.0f ms in all;", qPrintable(clip), drag, total);
    for (const auto& [ms, name] : sorted)
        if (ms >= 1)
            std::printf(" %s %.0f", qPrintable(name), ms);
    std::printf("\n");
}

// Prints one drag's figures, then six summary tokens prefixed with the drag's name, such as
// drag_forth_frozen_ms; when `threads` is set, it also prints the processor time per thread.
void printDrag(Summary& summary, const QString& clip, const char* name, const WindowBench::Drag& drag, bool threads)
{
    std::printf("  %s: %d distinct pictures in %d moves, longest frozen %.0f ms, its frame %.0f ms after release%s; "
                "window repaints %.1f/s, event loop turns %.0f/s, longest stall %.0f ms\n",
        name, drag.pictures, drag.moves, drag.frozenMs, drag.settleMs, drag.settled ? "" : " (never)", drag.refreshPerS,
        drag.turnsPerS, drag.stallMs);
    const QByteArray prefix(name);
    summary.add((prefix + "_pictures").constData(), drag.pictures);
    summary.add((prefix + "_frozen_ms").constData(), drag.frozenMs);
    summary.add((prefix + "_settle_ms").constData(), drag.settleMs);
    summary.add((prefix + "_refresh_per_s").constData(), drag.refreshPerS);
    summary.add((prefix + "_turns_per_s").constData(), drag.turnsPerS);
    summary.add((prefix + "_stall_ms").constData(), drag.stallMs);
    summary.print();
    if (threads)
        printThreads(clip, name, drag.threadsMs);
}

void seeks(WindowBench& bench, Summary& summary, double duration)
{
    std::vector<double> times;
    for (int i = 0; i < kSeeks; ++i)
        times.push_back(bench.seek(PlaybackBench::seekTarget(i, duration)));
    printTimes(summary, "exact seek to its frame painted", "seek", times);
}

void slowDrags(WindowBench& bench, Summary& summary, const QString& clip, bool threads)
{
    // Goes forth from 10 % to 90 % of the track's width, then back, each as 60 moves over 3 s.
    printDrag(summary, clip, "drag_forth", bench.drag(WindowBench::Grip::track, kNear, kFar, kSlowMoves, kSlowSeconds),
        threads);
    printDrag(summary, clip, "drag_back", bench.drag(WindowBench::Grip::track, kFar, kNear, kSlowMoves, kSlowSeconds),
        threads);
}

// +5 s with the right arrow from near the start to the end.
void jumpsThrough(WindowBench& bench, Summary& summary, const AppState& state, double duration)
{
    std::vector<double> times;
    // Starts just after the clip's beginning. The loop reads the playhead the editor set, so the
    // number of presses follows the clip's length. For a 120 s clip where each press moves 5 s,
    // the jumps run while the playhead plus 5 stays under 119.5: that is 23 presses, ending at
    // 115.4.
    bench.seek(0.4);
    while (state.currentTime() + kJumpSeconds < duration - 0.5)
        times.push_back(bench.key(Qt::Key_Right));
    printTimes(summary, "+5 s (right arrow) through the clip, to its frame painted", "jump", times);
}

// The right arrow, then the left, from places spread over the clip.
void arrowKeys(WindowBench& bench, Summary& summary, double duration)
{
    std::vector<double> times;
    for (int i = 0; i < kKeyPairs; ++i) {
        // Spreads the start points in 0.73 s steps, wrapped so a +5 s jump from any of them stays
        // before the end. For a 60 s clip the modulus is 54 and the starts are 0.51, 1.24, 1.97,
        // 2.70, 3.43 and 4.16 s. max keeps the modulus at least 1 for clips of 7 s or less.
        bench.seek(std::fmod(0.51 + i * 0.73, std::max(1.0, duration - kJumpSeconds - 1)));
        times.push_back(bench.key(Qt::Key_Right));
        times.push_back(bench.key(Qt::Key_Left));
    }
    printTimes(summary, "+-5 s (arrow keys), to its frame painted", "key", times);
}

void trimDrags(WindowBench& bench, Summary& summary, const QString& clip, bool threads)
{
    // The handle starts where it stands, so `from` has no effect for it. The first drag moves the
    // trim start to 60 % of the width; the second moves it back to the track's start.
    printDrag(summary, clip, "trim_forth",
        bench.drag(WindowBench::Grip::startHandle, 0, kTrimTo, kSlowMoves, kSlowSeconds), threads);
    printDrag(summary, clip, "trim_back", bench.drag(WindowBench::Grip::startHandle, 0, 0, kSlowMoves, kSlowSeconds),
        threads);
}

void fastDrags(WindowBench& bench, Summary& summary, const QString& clip, bool threads)
{
    // Memory is read before the 40 drags, right after them and after a rest, so the growth during
    // the drags can be compared with what remains later.
    const ProcessUsage::Memory before = ProcessUsage::memory();
    std::vector<double> settles;
    std::vector<double> idles;
    std::map<QString, double> threadsMs;
    int idleInTime = 0;
    int idleAfterPicture = 0;
    for (int i = 0; i < kFastDrags; ++i) {
        // Even drags go forth and odd drags go back, so each drag starts where the one before it
        // ended.
        const bool forth = i % 2 == 0;
        const WindowBench::Drag drag = bench.drag(
            WindowBench::Grip::track, forth ? kNear : kFar, forth ? kFar : kNear, kFastMoves, kFastSeconds);
        settles.push_back(drag.settleMs);
        // Watched until a while after its frame is painted: on busy cores a 4K frame may take
        // longer than the idle asked for, and what follows it counts too.
        const double watchMs = drag.settleMs + kIdleWatchMs;
        idles.push_back(bench.idleAfterRelease(watchMs));
        // A drag counts as idle in time when the process fell idle within 1 s of the release. To
        // count as idle after its picture, the idle must also come before the watch ended
        // (idleAfterRelease returns watchMs when it did not) and within 1 s of settleMs. For
        // example, with settle at 900 ms and idle at 1700 ms, the watch is 2900 ms: the drag is
        // not idle in time, but it counts after its picture (800 ms).
        idleInTime += idles.back() <= kIdleWithinMs;
        idleAfterPicture += idles.back() < watchMs && idles.back() - drag.settleMs <= kIdleWithinMs;
        // Each thread's processor time is summed over all 40 drags into one report.
        for (const auto& [name, ms] : drag.threadsMs)
            threadsMs[name] += ms;
    }
    const ProcessUsage::Memory after = ProcessUsage::memory();
    // And once the picture has stood a while, as it does between a user's drags.
    QTest::qWait(kRestMs);
    const ProcessUsage::Memory rested = ProcessUsage::memory();
    std::printf("  %d fast drags (%d moves in %.1f s):\n", kFastDrags, kFastMoves, kFastSeconds);
    printTimes(summary, "release to its frame painted", "fast_settle", settles);
    printTimes(summary, "release to the process idle", "fast_idle", idles);
    std::printf("  idle within %.0f ms of release: %d of %d; memory %.0f MB before, %.0f MB after (peak %.0f MB), "
                "%.0f MB after %d ms at rest\n",
        kIdleWithinMs, idleInTime, kFastDrags, before.rssMb, after.rssMb, after.peakMb, rested.rssMb, kRestMs);
    std::printf("  idle within %.0f ms of its frame painted: %d of %d\n", kIdleWithinMs, idleAfterPicture, kFastDrags);
    summary.add("fast_idle_in_1s", idleInTime);
    summary.add("fast_idle_after_picture_in_1s", idleAfterPicture);
    summary.add("rss_before_mb", before.rssMb);
    summary.add("rss_after_mb", after.rssMb);
    summary.add("rss_rested_mb", rested.rssMb);
    summary.add("peak_mb", after.peakMb);
    summary.print();
    if (threads)
        printThreads(clip, "fast_drags", threadsMs);
}

} // namespace

bool WindowCheck::measure(const QString& name, Kind kind, const QString& path, const Options& options)
{
    MediaInfo info;
    try {
        // A file the probe cannot read throws MediaError, and measure fails before any window
        // exists.
        info = MediaProbe::probe(path);
    } catch (const MediaError& error) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), error.what());
        return false;
    }
    // A clip with no video stream or no known length also fails, because the seek targets and the
    // key positions are all derived from the length.
    if (!info.video || !info.duration) {
        std::fprintf(stderr, "%s is no video of a known length\n", qPrintable(path));
        return false;
    }
    const double duration = *info.duration;
    // The load is held only around the reference decode and is released before the editor opens.
    if (options.load)
        options.load->hold(true);
    const std::optional<ClipFrames> frames = ClipFrames::decode(path, info.video->colour, duration + 1);
    if (options.load)
        options.load->hold(false);
    if (!frames) {
        std::fprintf(stderr, "ffmpeg cannot decode %s\n", qPrintable(path));
        return false;
    }

    BenchEditor editor(path, info, kWindow);
    // The bench keeps references to the editor and to the frames. They are declared before it, so
    // both outlive it until measure returns.
    WindowBench bench(editor, *frames);
    bench.setLog(options.log);
    if (!bench.open(kOpenMs)) {
        std::fprintf(stderr, "the editor could not open %s\n", qPrintable(path));
        return false;
    }
    std::printf("[window] %s: %s, %dx%d at %.3f fps, %.1f s, in the editor at %dx%d\n", qPrintable(name),
        qPrintable(path), info.video->displayWidth(), info.video->displayHeight(), info.video->frameRate, duration,
        kWindow.width(), kWindow.height());
    Summary summary(name);
    // phone, h264 and camera all begin with seeks and slow drags, then add their own key or trim
    // measures; uhd runs only the fast drags and the memory readings.
    switch (kind) {
    case Kind::phone:
        seeks(bench, summary, duration);
        slowDrags(bench, summary, name, options.threads);
        jumpsThrough(bench, summary, editor.state(), duration);
        break;
    case Kind::h264:
        seeks(bench, summary, duration);
        slowDrags(bench, summary, name, options.threads);
        arrowKeys(bench, summary, duration);
        break;
    case Kind::camera:
        seeks(bench, summary, duration);
        slowDrags(bench, summary, name, options.threads);
        trimDrags(bench, summary, name, options.threads);
        break;
    case Kind::uhd:
        fastDrags(bench, summary, name, options.threads);
        break;
    }
    return true;
}
