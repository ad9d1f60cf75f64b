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
        last = std::max(last, shown.frame);
    }
    m_framesExpected = last - first;
    m_onScreen = last;
}

void PlaybackBench::seek(int count)
{
    watch(true);
    const double duration = m_player.duration();
    for (int i = 0; i < count; ++i) {
        const double target = seekTarget(i, duration);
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
            std::printf("[frames] seek %d to %.3f s: frame #%d (%.3f s)%s\n", i + 1, target, m_seekWanted,
                m_clip.start(m_seekWanted), onScreen ? ", on screen already" : "");
            for (const Shown& shown : m_shown)
                logFrame(shown.atNs - start, shown.frame, shown.atNs == m_seekShownNs ? " <- the seek's frame" : "");
        }
        if (m_seekShownNs >= 0) {
            m_seekTimesMs.push_back((m_seekShownNs - start) / 1e6);
        } else {
            m_seekTimesMs.push_back(kSeekWaitMs);
            ++m_seeksMissed;
        }
        if (!m_shown.empty() && m_shown.back().frame >= 0)
            m_onScreen = m_shown.back().frame;
    }
    m_seekWanted = -1;
    watch(false);
}

double PlaybackBench::seekMedianMs() const
{
    if (m_seekTimesMs.empty())
        return 0;
    std::vector<double> sorted = m_seekTimesMs;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double PlaybackBench::seekWorstMs() const
{
    return m_seekTimesMs.empty() ? 0 : *std::max_element(m_seekTimesMs.begin(), m_seekTimesMs.end());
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
