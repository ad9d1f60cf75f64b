#include "PlaybackBench.h"

#include "ClipFrames.h"

#include "Platform/Player/Player.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// How far playing may run ahead of the last frame told: frames it skipped.
constexpr int kPlayWindow = 60;
// How long a seek's frame is waited for; a slow 4K decode takes a few hundred ms.
constexpr int kSeekWaitMs = 5000;
// How far apart two reduced pictures lie (ClipFrames::difference) to count as two.
constexpr double kDistinct = 4.0;

} // namespace

PlaybackBench::PlaybackBench(Player& player, const ClipFrames& frames, std::function<void()> onFrame)
    : m_player(player)
    , m_clip(frames)
    , m_onFrame(std::move(onFrame))
{
    m_clock.start();
    QObject::connect(&m_player, &Player::frameReady, &m_ticker, [this] { frameShown(); });
    QObject::connect(&m_player, &Player::timeChanged, &m_ticker, [this] {
        ++m_timeReports;
        m_lastReportNs = m_clock.nsecsElapsed();
    });
    // A turn of the event loop every millisecond, when nothing holds it up.
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker, [this] { tick(); });
    auto* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &m_ticker, [this] { m_busy.start(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_ticker, [this] {
        if (m_watching && m_busy.isValid())
            m_longestBusyNs = std::max(m_longestBusyNs, m_busy.nsecsElapsed());
        m_busy.invalidate();
    });
}

double PlaybackBench::seekTarget(int i, double duration)
{
    return std::fmod(0.45 + i * 1.37, std::max(1.0, duration - 1.0));
}

double PlaybackBench::reach(double playSeconds, int seeks, double duration)
{
    double until = playSeconds;
    for (int i = 0; i < seeks; ++i)
        until = std::max(until, seekTarget(i, duration));
    // A second more: playing stops a little after its time, and the frames next to a seek's
    // are told too.
    return std::min(until, duration) + 1;
}

void PlaybackBench::frameShown()
{
    const QImage frame = m_player.frame();
    if (frame.isNull())
        return;
    ++m_frames;
    if (m_watching) {
        Shown shown { m_clock.nsecsElapsed(), ClipFrames::reduce(frame) };
        // A seek's pictures are told at once, against the frames about its own and about the
        // one shown before it (playing may still hand over the next): its frame ends the wait.
        if (m_seekWanted >= 0) {
            std::vector<int> candidates;
            for (int i = -2; i <= 2; ++i)
                candidates.insert(candidates.end(), { m_seekBefore + i, m_seekWanted + i });
            shown.frame = m_clip.nearest(shown.reduced, candidates, m_seekWanted);
            if (shown.frame == m_seekWanted && m_seekShownNs < 0)
                m_seekShownNs = shown.atNs;
        }
        m_shown.push_back(std::move(shown));
    }
    if (m_onFrame)
        m_onFrame();
}

void PlaybackBench::watch(bool on)
{
    m_watching = on;
    m_busy.invalidate();
    if (on) {
        m_shown.clear();
        m_sinceTick.start();
        m_ticker.start();
    } else {
        m_ticker.stop();
    }
}

bool PlaybackBench::open(const QString& clip, int timeoutMs)
{
    bool loaded = false;
    bool failed = false;
    const QMetaObject::Connection onLoad
        = QObject::connect(&m_player, &Player::loaded, &m_ticker, [&loaded] { loaded = true; });
    const QMetaObject::Connection onFail
        = QObject::connect(&m_player, &Player::failed, &m_ticker, [&failed] { failed = true; });
    const int framesBefore = m_frames;
    m_player.open(clip);
    waitUntil([&] { return failed || (loaded && m_frames > framesBefore); }, timeoutMs);
    QObject::disconnect(onLoad);
    QObject::disconnect(onFail);
    m_onScreen = 0;
    return loaded && !failed && m_frames > framesBefore;
}

void PlaybackBench::play(double seconds)
{
    watch(true);
    const int first = m_onScreen;
    if (m_log)
        std::printf("[frames] play from #%d (%.3f s) for %.1f s\n", first, m_clip.start(first), seconds);
    const qint64 start = m_clock.nsecsElapsed();
    if (m_controls.play)
        m_controls.play();
    else
        m_player.play();
    QElapsedTimer playing;
    playing.start();
    waitUntil([&] { return playing.nsecsElapsed() >= qint64(seconds * 1e9); }, int(seconds * 1000) + 1000);
    if (m_controls.pause)
        m_controls.pause();
    else
        m_player.pause();
    watch(false);

    // Each picture is the frame it looks most like from the last one told on; a frame shown
    // again counts once.
    int last = first;
    m_framesShown = 0;
    m_playStartMs = -1;
    for (Shown& shown : m_shown) {
        std::vector<int> candidates;
        for (int i = last; i <= last + kPlayWindow; ++i)
            candidates.push_back(i);
        shown.frame = m_clip.nearest(shown.reduced, candidates, last + 1);
        const int skipped = shown.frame - last - 1;
        if (m_log) {
            const QByteArray note = shown.frame == last ? QByteArray(" again")
                : skipped > 0 ? QByteArray(" after ") + QByteArray::number(skipped) + " not shown"
                              : QByteArray();
            logFrame(shown.atNs - start, shown.frame, note.constData());
        }
        if (shown.frame > last)
            ++m_framesShown;
        if (shown.frame > first && m_playStartMs < 0)
            m_playStartMs = (shown.atNs - start) / 1e6;
        last = std::max(last, shown.frame);
    }
    m_framesExpected = last - first;
    m_onScreen = last;
}

void PlaybackBench::seek(int count)
{
    watch(true);
    const double duration = m_player.duration();
    for (int i = 0; i < count; ++i)
        m_seekTimesMs.push_back(seekAndWait(seekTarget(i, duration)));
    m_seekWanted = -1;
    watch(false);
}

void PlaybackBench::jump(int count, double offset)
{
    watch(true);
    const double duration = m_player.duration();
    for (int i = 0; i < count; ++i) {
        const double from = std::fmod(0.51 + i * 0.73, std::max(1.0, duration - offset - 1.0));
        seekAndWait(from);
        m_jumpTimesMs.push_back(seekAndWait(from + offset));
    }
    m_seekWanted = -1;
    watch(false);
}

double PlaybackBench::seekAndWait(double target)
{
    m_shown.clear();
    m_seekWanted = m_clip.frameAt(target);
    m_seekBefore = m_onScreen;
    m_seekShownNs = -1;
    const int reportsBefore = m_timeReports;
    const qint64 start = m_clock.nsecsElapsed();
    if (m_controls.seek)
        m_controls.seek(target);
    else
        m_player.seek(target);
    // Done once the seek's frame is shown and the seek reported. Where that frame is on
    // screen already, nothing new comes: the report ends it.
    const bool onScreen = m_seekWanted == m_seekBefore;
    waitUntil([&] { return m_timeReports > reportsBefore && (onScreen || m_seekShownNs >= 0); }, kSeekWaitMs);
    if (onScreen && m_seekShownNs < 0 && m_timeReports > reportsBefore)
        m_seekShownNs = m_lastReportNs;
    if (m_log) {
        std::printf("[frames] seek to %.3f s: frame #%d (%.3f s)%s\n", target, m_seekWanted, m_clip.start(m_seekWanted),
            onScreen ? ", on screen already" : "");
        for (const Shown& shown : m_shown)
            logFrame(shown.atNs - start, shown.frame, shown.atNs == m_seekShownNs ? " <- the seek's frame" : "");
    }
    if (!m_shown.empty() && m_shown.back().frame >= 0)
        m_onScreen = m_shown.back().frame;
    if (m_seekShownNs < 0) {
        ++m_seeksMissed;
        return kSeekWaitMs;
    }
    return (m_seekShownNs - start) / 1e6;
}

void PlaybackBench::drag(double from, double to, int moves, double seconds)
{
    watch(true);
    seekAndWait(from);
    m_shown.clear();
    m_seekWanted = -1;
    // Each move on its own turn of the event loop, as a pointer's events come.
    const qint64 start = m_clock.nsecsElapsed();
    for (int i = 1; i <= moves; ++i) {
        const qint64 due = start + qint64(seconds * 1e9 * i / moves);
        waitUntil([&] { return m_clock.nsecsElapsed() >= due; }, int(seconds * 1000) + 1000);
        const double target = from + (to - from) * i / moves;
        if (m_controls.seek)
            m_controls.seek(target);
        else
            m_player.seek(target);
    }
    const qint64 released = m_clock.nsecsElapsed();
    // Pictures that differ from the one before, while the pointer moved.
    m_dragPictures = 0;
    QImage last;
    for (const Shown& shown : m_shown) {
        if (shown.atNs > released)
            break;
        if (last.isNull() || ClipFrames::difference(last, shown.reduced) > kDistinct)
            ++m_dragPictures;
        last = shown.reduced;
    }
    m_seekWanted = m_clip.frameAt(to);
    m_seekBefore = m_seekWanted;
    m_seekShownNs = -1;
    // The frame may have come already, before the last move's own picture replaced it: only
    // one shown after the release counts.
    waitUntil([&] { return m_seekShownNs > released; }, kSeekWaitMs);
    m_dragSettleMs = m_seekShownNs > released ? (m_seekShownNs - released) / 1e6 : kSeekWaitMs;
    if (m_log) {
        std::printf("[frames] drag from %.3f to %.3f s in %d moves over %.2f s\n", from, to, moves, seconds);
        for (const Shown& shown : m_shown)
            logFrame(shown.atNs - start, shown.frame, shown.atNs == m_seekShownNs ? " <- the frame at its end" : "");
    }
    m_onScreen = m_seekWanted;
    m_seekWanted = -1;
    watch(false);
}

double PlaybackBench::median(const std::vector<double>& times)
{
    if (times.empty())
        return 0;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double PlaybackBench::worst(const std::vector<double>& times)
{
    return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

void PlaybackBench::logFrame(qint64 sinceNs, int frame, const char* note) const
{
    if (frame < 0)
        std::printf("[frames]   +%8.1f ms  no frame of the clip%s\n", sinceNs / 1e6, note);
    else
        std::printf("[frames]   +%8.1f ms  #%d (%.3f s)%s\n", sinceNs / 1e6, frame, m_clip.start(frame), note);
}

void PlaybackBench::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!condition())
        loop.exec();
}

void PlaybackBench::tick()
{
    m_longestStallNs = std::max(m_longestStallNs, m_sinceTick.nsecsElapsed());
    m_sinceTick.restart();
}
