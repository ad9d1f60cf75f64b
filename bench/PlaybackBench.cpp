#include "PlaybackBench.h"

#include "Platform/Player/Player.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include <algorithm>
#include <cmath>

PlaybackBench::PlaybackBench(Player& player, std::function<void()> onFrame)
    : m_player(player)
    , m_onFrame(std::move(onFrame))
{
    m_clock.start();
    QObject::connect(&m_player, &Player::frameReady, &m_ticker, [this] {
        if (m_player.frame().isNull())
            return;
        ++m_frames;
        m_lastFrameNs = m_clock.nsecsElapsed();
        if (m_seeking)
            m_seekFrames.emplace_back(m_lastFrameNs, m_player.frame());
        if (m_onFrame)
            m_onFrame();
    });
    QObject::connect(&m_player, &Player::timeChanged, &m_ticker, [this] { ++m_timeReports; });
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

void PlaybackBench::watch(bool on)
{
    m_watching = on;
    m_busy.invalidate();
    if (on) {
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
    return loaded && !failed && m_frames > framesBefore;
}

void PlaybackBench::play(double seconds, double frameRate)
{
    watch(true);
    const double startTime = m_player.time();
    const int framesBefore = m_frames;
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
    const double played = m_player.time() - startTime;
    m_framesShown = m_frames - framesBefore;
    m_framesExpected = int(std::lround(played * frameRate));
    watch(false);
}

void PlaybackBench::seek(int count)
{
    constexpr int kFrameWaitMs = 2000;
    constexpr int kSettleMs = 150;
    watch(true);
    m_seeking = true;
    const double duration = m_player.duration();
    for (int i = 0; i < count; ++i) {
        // Spread over the file and away from the keyframes (a whole second apart).
        const double target = std::fmod(0.45 + i * 1.37, std::max(1.0, duration - 1.0));
        const int reportsBefore = m_timeReports;
        const int framesBefore = m_frames;
        m_seekFrames.clear();
        const qint64 start = m_clock.nsecsElapsed();
        if (m_controls.seek)
            m_controls.seek(target);
        else
            m_player.seek(target);
        // Done when the seek was reported and a frame came after it, and no further frame
        // followed for a while: the last one is the seek's. It may have been shown before
        // (mpv draws a paused frame again a little later): the first showing counts.
        waitUntil(
            [&] {
                return m_timeReports > reportsBefore && m_frames > framesBefore
                    && m_clock.nsecsElapsed() - m_lastFrameNs > kSettleMs * 1'000'000LL;
            },
            kFrameWaitMs + kSettleMs);
        double shownMs = kFrameWaitMs;
        for (const auto& [at, frame] : m_seekFrames) {
            if (frame == m_seekFrames.back().second) {
                shownMs = (at - start) / 1e6;
                break;
            }
        }
        m_seekTimesMs.push_back(shownMs);
    }
    m_seeking = false;
    m_seekFrames.clear();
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
