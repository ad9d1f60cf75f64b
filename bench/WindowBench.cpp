#include "WindowBench.h"

#include "BenchEditor.h"
#include "ClipFrames.h"
#include "PlaybackBench.h"

#include "Platform/Player/MpvPlayer.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/Step4_Editor/TimelineMath.h"
#include "Steps/Step4_Editor/TimelineTrackView.h"
#include "Steps/Step4_Editor/TimelineView.h"
#include "Steps/Step4_Editor/VideoPlayerView.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// How long a frame is waited for; a 4K HEVC decode on two busy cores takes seconds.
constexpr int kFrameWaitMs = 10000;
constexpr int kSampleMs = 50;
// How far from its frame a seek's picture may stray and still be told apart from its
// neighbours: the player's and ffmpeg's scaling differ a little.
constexpr int kNear = 2;
// A drag's picture may be a frame found on the way to a move's own, where the machine is too
// busy to reach that one in time (the frame the decoding got to): one after the keyframe before
// the move's frame, for a move made shortly before. The longest keyframe interval of the clips,
// and how long before its picture such a move is looked for.
constexpr double kKeyframeInterval = 2.0;
constexpr qint64 kOnTheWayNs = 1'500'000'000;
// Where on the track a press lands: its middle, and for the handle its head.
constexpr int kHandleHeadY = 5;
constexpr double kHandleGrip = 4;

// Counts the window's repaints while `counting` is set.
class RefreshCounter final : public QObject {
public:
    RefreshCounter(const bool& counting, int& refreshes)
        : m_counting(counting)
        , m_refreshes(refreshes)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_counting && event->type() == QEvent::UpdateRequest)
            ++m_refreshes;
        return false;
    }

private:
    const bool& m_counting;
    int& m_refreshes;
};

void addNear(std::set<int>& set, int frame, int reach)
{
    for (int i = frame - reach; i <= frame + reach; ++i)
        set.insert(i);
}

} // namespace

WindowBench::WindowBench(BenchEditor& editor, const ClipFrames& frames)
    : m_editor(editor)
    , m_clip(frames)
{
    m_clock.start();
    VideoPlayerView* view = m_editor.view().videoView();
    if (view && m_editor.player()) {
        m_painted = std::make_unique<PaintedPictures>(*view, *m_editor.player(), m_clock);
        m_painted->setOnPainted([this] {
            if (m_wanted < 0 || m_foundNs >= 0)
                return;
            const PaintedPictures::Painted& painted = m_painted->pictures().back();
            if (painted.atNs > m_waitSinceNs && identify(painted.reduced, m_candidates, m_wanted) == m_wanted)
                m_foundNs = painted.atNs;
        });
    }
    auto* refreshes = new RefreshCounter(m_counting, m_refreshes);
    refreshes->setParent(&m_ticker);
    m_editor.view().window()->installEventFilter(refreshes);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &m_ticker, [this] {
        if (m_counting)
            ++m_turns;
    });
    // A turn of the event loop every millisecond, when nothing holds it up.
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker, [this] {
        m_longestStallNs = std::max(m_longestStallNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.restart();
    });
    m_sampler.setInterval(kSampleMs);
    QObject::connect(&m_sampler, &QTimer::timeout, &m_sampler, [this] { sample(); });
}

WindowBench::~WindowBench() = default;

bool WindowBench::open(int timeoutMs)
{
    const MpvPlayer* player = m_editor.player();
    if (!m_painted || !player)
        return false;
    PlaybackBench::waitUntil([&] { return player->duration() > 0 && !m_painted->pictures().empty(); }, timeoutMs);
    if (player->duration() <= 0 || m_painted->pictures().empty())
        return false;
    m_onScreen = identify(m_painted->pictures().back().reduced, { 0, 1, 2 }, 0);
    return true;
}

int WindowBench::identify(const QImage& reduced, const std::set<int>& candidates, int likely) const
{
    return m_clip.nearest(reduced, std::vector<int>(candidates.begin(), candidates.end()), likely);
}

qint64 WindowBench::waitForFrame(int wanted, const std::set<int>& candidates, qint64 sinceNs, int timeoutMs)
{
    m_wanted = wanted;
    m_candidates = candidates;
    m_waitSinceNs = sinceNs;
    m_foundNs = -1;
    // Pictures painted before the wait began, after `sinceNs`.
    for (const PaintedPictures::Painted& painted : m_painted->pictures())
        if (m_foundNs < 0 && painted.atNs > sinceNs && identify(painted.reduced, candidates, wanted) == wanted)
            m_foundNs = painted.atNs;
    PlaybackBench::waitUntil([this] { return m_foundNs >= 0; }, timeoutMs);
    m_wanted = -1;
    return m_foundNs;
}

double WindowBench::timed(const std::function<void()>& action)
{
    stopSampling();
    m_painted->clear();
    const int before = m_onScreen;
    const qint64 start = now();
    action();
    const int wanted = m_clip.frameAt(m_editor.state().currentTime());
    // Already on screen: nothing new is painted.
    if (wanted == before)
        return 0;
    std::set<int> candidates;
    addNear(candidates, wanted, kNear);
    addNear(candidates, before, kNear);
    const qint64 found = waitForFrame(wanted, candidates, start, kFrameWaitMs);
    if (m_log)
        logPictures(start, before, wanted);
    if (found < 0) {
        if (!m_painted->pictures().empty())
            m_onScreen = identify(m_painted->pictures().back().reduced, candidates, wanted);
        return kFrameWaitMs;
    }
    m_onScreen = wanted;
    return (found - start) / 1e6;
}

void WindowBench::logPictures(qint64 start, int before, int wanted) const
{
    constexpr int kAround = 90;
    std::set<int> near;
    for (int i = std::min(before, wanted) - kAround; i <= std::max(before, wanted) + kAround; ++i)
        near.insert(i);
    std::printf("[pictures] frame #%d (%.3f s) wanted, #%d before\n", wanted, m_clip.start(wanted), before);
    for (const PaintedPictures::Painted& painted : m_painted->pictures())
        std::printf(
            "[pictures]   +%8.1f ms  #%d\n", (painted.atNs - start) / 1e6, identify(painted.reduced, near, wanted));
}

double WindowBench::seek(double seconds)
{
    return timed([&] { m_editor.view().seekTo(seconds); });
}

double WindowBench::key(Qt::Key key)
{
    return timed([&] { QTest::keyClick(&m_editor.view(), key); });
}

WindowBench::Drag WindowBench::drag(Grip grip, double from, double to, int moves, double seconds)
{
    TimelineTrackView& track = *m_editor.view().timeline()->track();
    AppState& state = m_editor.state();
    const double width = track.trackWidth();
    const TimelineMath::Window window = m_editor.view().timeline()->viewWindow();
    const auto timeAt
        = [&](double x) { return TimelineMath::timeFromX(x, width, window.start, window.dur, state.videoDuration()); };
    double fromX = from * width;
    const double toX = to * width;
    int y = track.height() / 2;
    if (grip == Grip::startHandle) {
        fromX = TimelineMath::xAt(state.trimStart(), window, width) + kHandleGrip;
        y = kHandleHeadY;
    } else {
        // Off the markers' pins: a press on one would drag the marker.
        while (track.targetAt(QPointF(fromX, y)).kind != TimelineTrackView::Target::Kind::track && fromX < width)
            fromX += 1;
    }
    const auto pointAt = [&](double x) { return QPoint(int(std::lround(x + TimelineTrackView::kOverhang)), y); };

    seek(grip == Grip::startHandle ? state.trimStart() : timeAt(fromX));
    stopSampling();
    m_painted->clear();
    const int before = m_onScreen;
    QTest::mousePress(&track, Qt::LeftButton, {}, pointAt(fromX));

    Drag drag;
    const qint64 start = now();
    const ProcessUsage::Threads threadsBefore = ProcessUsage::threads();
    m_refreshes = 0;
    m_turns = 0;
    m_longestStallNs = 0;
    m_sinceTick.start();
    m_ticker.start();
    m_counting = true;
    // Each move on a turn of the event loop at its time; those that came due meanwhile go as
    // one, as a pointer's moves are merged while the program is busy.
    std::vector<std::pair<qint64, int>> targets; // when each move was made, and its frame
    const double stepNs = seconds * 1e9 / moves;
    for (int sent = 0; sent < moves;) {
        PlaybackBench::waitUntil(
            [&] { return now() >= start + qint64((sent + 1) * stepNs); }, int(seconds * 1000) + 1000);
        sent = std::min(moves, std::max(sent + 1, int((now() - start) / stepNs)));
        QTest::mouseMove(&track, pointAt(fromX + (toX - fromX) * sent / moves));
        targets.emplace_back(now(), m_clip.frameAt(state.currentTime()));
        ++drag.moves;
    }
    QTest::mouseRelease(&track, Qt::LeftButton, {}, pointAt(toX));
    const qint64 released = now();
    m_counting = false;
    m_ticker.stop();
    const ProcessUsage::Threads threadsAfter = ProcessUsage::threads();
    m_releasedNs = released;
    m_samples.clear();
    m_samples.emplace_back(released, threadsAfter);
    m_sampler.start();

    const double movingS = (released - targets.front().first) / 1e9;
    drag.refreshPerS = m_refreshes / movingS;
    drag.turnsPerS = m_turns / movingS;
    drag.stallMs = m_longestStallNs / 1e6;
    drag.threadsMs = ProcessUsage::cpuMsByName(threadsBefore, threadsAfter);

    // The frame at its end: maybe on screen already, else the first painted after the release.
    // Each picture is told among all the frames the drag sought: told among a few, a picture
    // of none of them would pass for the likeliest.
    const int wanted = m_clip.frameAt(state.currentTime());
    std::set<int> candidates;
    addNear(candidates, wanted, kNear);
    addNear(candidates, before, 1);
    for (const auto& [at, frame] : targets)
        addNear(candidates, frame, 1);
    const std::vector<PaintedPictures::Painted>& pictures = m_painted->pictures();
    const bool onScreen
        = pictures.empty() ? before == wanted : identify(pictures.back().reduced, candidates, wanted) == wanted;
    const qint64 found = onScreen ? released : waitForFrame(wanted, candidates, released, kFrameWaitMs);
    drag.settled = found >= 0;
    drag.settleMs = drag.settled ? (found - released) / 1e6 : kFrameWaitMs;
    countDrag(drag, targets, before, released);
    m_onScreen = drag.settled || pictures.empty() ? wanted : identify(pictures.back().reduced, candidates, wanted);
    return drag;
}

// The pictures painted while the drag moved, each told among the frames its moves had
// sought by then (and their neighbours) and those on the way to a move made shortly before;
// the longest stretch without a new one, from the first move to the release.
void WindowBench::countDrag(
    Drag& drag, const std::vector<std::pair<qint64, int>>& targets, int before, qint64 released) const
{
    std::set<int> candidates;
    addNear(candidates, before, 1);
    std::set<int> distinct;
    int shown = before;
    qint64 lastNew = targets.front().first;
    qint64 longest = 0;
    size_t sought = 0;
    for (const PaintedPictures::Painted& painted : m_painted->pictures()) {
        if (painted.atNs > released)
            break;
        while (sought < targets.size() && targets[sought].first <= painted.atNs)
            addNear(candidates, targets[sought++].second, 1);
        const int likely = sought > 0 ? targets[sought - 1].second : before;
        std::set<int> told = candidates;
        for (size_t i = sought; i-- > 0 && painted.atNs - targets[i].first <= kOnTheWayNs;) {
            const int target = targets[i].second;
            for (int on = m_clip.frameAt(m_clip.start(target) - kKeyframeInterval); on < target; ++on)
                told.insert(on);
        }
        const int frame = identify(painted.reduced, told, likely);
        if (frame == shown || frame < 0)
            continue;
        shown = frame;
        if (frame != before)
            distinct.insert(frame);
        longest = std::max(longest, painted.atNs - lastNew);
        lastNew = painted.atNs;
    }
    longest = std::max(longest, released - lastNew);
    drag.pictures = int(distinct.size());
    drag.frozenMs = longest / 1e6;
}

void WindowBench::sample()
{
    m_samples.emplace_back(now(), ProcessUsage::threads());
}

void WindowBench::stopSampling()
{
    m_sampler.stop();
    m_samples.clear();
}

double WindowBench::idleAfterRelease(double maxMs)
{
    const double windowNs = kIdleWindowMs * 1e6;
    const double idleNs = windowNs * kIdleShare;
    // The first reading from which the threads used less than the idle share over the window.
    const auto idleFrom = [&]() -> double {
        for (size_t i = 0; i < m_samples.size(); ++i)
            for (size_t j = i + 1; j < m_samples.size(); ++j)
                if (m_samples[j].first - m_samples[i].first >= windowNs) {
                    if (ProcessUsage::cpuNsBetween(m_samples[i].second, m_samples[j].second)
                        < idleNs * (m_samples[j].first - m_samples[i].first) / windowNs)
                        return (m_samples[i].first - m_releasedNs) / 1e6;
                    break;
                }
        return -1;
    };
    if (!m_sampler.isActive())
        return maxMs;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        const double from = idleFrom();
        if (from >= 0 || now() - m_releasedNs >= qint64((maxMs + kIdleWindowMs) * 1e6))
            loop.quit();
    });
    check.start(kSampleMs);
    loop.exec();
    const double from = idleFrom();
    stopSampling();
    return from >= 0 && from <= maxMs ? from : maxMs;
}
