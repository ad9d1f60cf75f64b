#include "EventLoop.h"
#include "FakePictureSource.h"
#include "FakeWorkerClock.h"

#include "Platform/Player/PausedFrames.h"
#include "Platform/Player/PlayerWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Call = FakePictureSource::Call;
using Policy = PausedFramesPolicy;

// What the worker told: the requests whose pictures came, and those that failed.
struct Told {
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
    std::vector<quint64> pictures;
    std::vector<double> frames; // each picture's frame's start
    std::vector<quint64> failures;

    PausedFrames::Sink sink()
    {
        PausedFrames::Sink sink;
        sink.described = [](const std::optional<VideoStreamInfo>&) {};
        sink.opened = [this](bool, std::optional<FrameTime>) { tell([&] { opened = true; }); };
        sink.picture = [this](const PausedFrames::Picture& picture) {
            tell([&] {
                pictures.push_back(picture.request);
                frames.push_back(picture.frame.start);
            });
        };
        sink.located = [](quint64, double) {};
        sink.failed = [this](quint64 request, const QString&) { tell([&] { failures.push_back(request); }); };
        return sink;
    }
    template <typename Change> void tell(Change change)
    {
        {
            const std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
    template <typename Condition> bool waitFor(Condition condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kHang, condition);
    }
};

// A worker on a scripted source and a clock moved by hand; each test starts with it open and
// waiting for a request.
class PausedFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto source
            = std::make_shared<std::unique_ptr<FakePictureSource>>(std::make_unique<FakePictureSource>(m_clock));
        m_source = source->get();
        m_frames = PausedFrames::start(
            [source](const PictureSource::Stopping&) -> std::unique_ptr<PictureSource> { return std::move(*source); },
            m_told->sink(), m_clock, rested());
        ASSERT_TRUE(m_told->waitFor([&] { return m_told->opened; }));
        ASSERT_EQ(m_clock->nextWait(), std::nullopt) << "waiting for a request";
    }

    void TearDown() override
    {
        // The source goes with the worker once stopped: it lets go first.
        m_source->abandon();
        m_frames->stop();
        m_frames.reset();
        PlayerWorkers::waitForStopped();
    }

    // Asks for the picture at `seconds`, and waits until the source is asked for that frame.
    void showAndExpectLookup(quint64 request, double seconds)
    {
        m_frames->show(request, seconds);
        const FakePictureSource::Held held = m_source->nextCall();
        ASSERT_EQ(held.call, Call::frameAt) << "request " << request;
        ASSERT_EQ(held.seconds, seconds) << "request " << request;
    }

    // Shows the picture at `seconds`: asked for, looked up and told.
    void show(quint64 request, double seconds)
    {
        ASSERT_NO_FATAL_FAILURE(showAndExpectLookup(request, seconds));
        m_source->finish();
        ASSERT_TRUE(m_told->waitFor([&] { return !m_told->pictures.empty() && m_told->pictures.back() == request; }));
    }

    // What the worker does at rest: nothing, but where a test says.
    virtual PausedFrames::Rested rested() { return {}; }

    std::shared_ptr<FakeWorkerClock> m_clock = std::make_shared<FakeWorkerClock>();
    std::shared_ptr<Told> m_told = std::make_shared<Told>();
    FakePictureSource* m_source = nullptr; // the worker's, until it ends
    std::shared_ptr<PausedFrames> m_frames;
};

// A lookup asked for alone is stopped at once by a newer request elsewhere; one of a quick run
// (asked for while another was answered) goes on for kHold first, its picture shown.
TEST_F(PausedFramesTest, APictureOfAQuickRunIsDecodedForAWhileBeforeANewerRequestStopsIt)
{
    ASSERT_NO_FATAL_FAILURE(showAndExpectLookup(1, 5.0));
    m_frames->show(2, 3.0);
    ASSERT_TRUE(m_source->check()) << "asked for alone, stopped at once";
    ASSERT_EQ(m_source->nextCall().seconds, 3.0) << "the newer one, asked for in a run";
    m_frames->show(3, 1.0);
    ASSERT_FALSE(m_source->check()) << "a run's picture is held";
    m_clock->advance(Policy::kHold - 1ms);
    ASSERT_FALSE(m_source->check()) << "still held just before kHold";
    m_clock->advance(1ms);
    ASSERT_TRUE(m_source->check()) << "stopped once held for kHold";
    ASSERT_EQ(m_source->nextCall().seconds, 1.0);
    m_source->finish();
    ASSERT_TRUE(m_told->waitFor([&] { return !m_told->pictures.empty(); }));
    const std::lock_guard lock(m_told->mutex);
    EXPECT_EQ(m_told->pictures, std::vector<quint64> { 3 }) << "only the newest is shown";
    EXPECT_TRUE(m_told->failures.empty()) << "a lookup stopped for another is no failure";
}

// On a machine too busy to find a run's picture within kHold, the frame its decoding got to
// is shown in its place; a lookup stopped at once, or one that got to no frame, shows none.
TEST_F(PausedFramesTest, ARunsPictureNotFoundInTimeShowsTheFrameItGotTo)
{
    m_source->setReached(4.5);
    ASSERT_NO_FATAL_FAILURE(showAndExpectLookup(1, 5.0));
    m_frames->show(2, 3.0);
    ASSERT_TRUE(m_source->check()) << "asked for alone, stopped at once";
    ASSERT_EQ(m_source->nextCall().seconds, 3.0);
    m_source->setReached(2.5);
    m_frames->show(3, 2.0);
    m_clock->advance(Policy::kHold);
    ASSERT_TRUE(m_source->check());
    ASSERT_EQ(m_source->nextCall().seconds, 2.0);
    m_source->setReached(std::nullopt);
    m_frames->show(4, 1.0);
    m_clock->advance(Policy::kHold);
    ASSERT_TRUE(m_source->check());
    ASSERT_EQ(m_source->nextCall().seconds, 1.0);
    m_source->finish();
    ASSERT_TRUE(m_told->waitFor([&] { return m_told->pictures.size() == 2; }));
    const std::lock_guard lock(m_told->mutex);
    EXPECT_EQ(m_told->pictures, (std::vector<quint64> { 2, 4 }));
    EXPECT_EQ(m_told->frames, (std::vector<double> { 2.5, 1.0 }));
    EXPECT_TRUE(m_told->failures.empty());
}

// A later time within reach is on the way to the one being decoded: it never stops it, however
// long it takes; a time beyond reach, or before, does.
TEST_F(PausedFramesTest, ANewerRequestOnTheWayNeverStopsTheLookup)
{
    ASSERT_NO_FATAL_FAILURE(showAndExpectLookup(1, 5.0));
    m_frames->show(2, 5.0 + PictureSource::kReach);
    ASSERT_FALSE(m_source->check()) << "within reach";
    m_clock->advance(10 * Policy::kHold);
    ASSERT_FALSE(m_source->check()) << "within reach, long after kHold";
    m_frames->show(3, 5.0 + PictureSource::kReach + 0.01);
    ASSERT_TRUE(m_source->check()) << "beyond reach";
    ASSERT_EQ(m_source->nextCall().seconds, 5.0 + PictureSource::kReach + 0.01);
    m_source->finish();
}

// A request for a time within the frame on screen is answered with that frame, nothing looked
// up; from the next frame's start on, the source is asked again.
TEST_F(PausedFramesTest, TheFrameOnScreenAnswersARequestForATimeWithinIt)
{
    ASSERT_NO_FATAL_FAILURE(show(1, 2.0)); // the frame from 2.0 to 2.04
    for (const auto& [request, seconds] : { std::pair<quint64, double> { 2, 2.0 }, { 3, 2.03 } }) {
        m_frames->show(request, seconds);
        // A lookup would be held until the test finishes it: the picture comes without one.
        ASSERT_TRUE(m_told->waitFor([&] { return m_told->pictures.back() == request; })) << seconds;
        const std::lock_guard lock(m_told->mutex);
        EXPECT_EQ(m_told->frames.back(), 2.0) << seconds;
    }
    ASSERT_NO_FATAL_FAILURE(show(4, 2.04));
    ASSERT_NO_FATAL_FAILURE(show(5, 1.99));
    const std::lock_guard lock(m_told->mutex);
    EXPECT_EQ(m_told->pictures, (std::vector<quint64> { 1, 2, 3, 4, 5 }));
    EXPECT_TRUE(m_told->failures.empty());
}

// Paused, once a picture is shown, the frames after it are read while nothing is asked, until
// there is no room for more; a request stops the reading.
TEST_F(PausedFramesTest, WhileNothingIsAskedTheNextFramesAreReadUntilThereIsNoRoom)
{
    m_source->setReadAhead(3, 10ms);
    ASSERT_NO_FATAL_FAILURE(show(1, 2.0));
    ASSERT_EQ(m_clock->nextWait(), std::nullopt) << "waiting for a request";
    ASSERT_EQ(m_source->framesReadAhead(), 3);

    m_source->setReadAhead(5, 10ms, /*held*/ 5);
    ASSERT_NO_FATAL_FAILURE(show(2, 2.5));
    const FakePictureSource::Held held = m_source->nextCall();
    ASSERT_EQ(held.call, Call::readAhead);
    m_frames->show(3, 4.0);
    ASSERT_TRUE(m_source->check()) << "a request stops the reading ahead";
    ASSERT_EQ(m_source->nextCall().seconds, 4.0) << "and is looked up";
    EXPECT_EQ(m_source->framesReadAhead(), 4);
    m_source->finish();
}

// Playing, the first reading ahead since the file opened leaves the start to the player
// (kPlayStart), then rests after each frame kPlayingRest times as long as it took; once it has
// run out of room, nothing more is read ahead while playing, and paused it reads ahead again.
TEST_F(PausedFramesTest, WhilePlayingTheFirstReadingAheadWaitsThenRestsAfterEachFrame)
{
    constexpr auto kCost = 50ms;
    m_source->setReadAhead(2, kCost);
    ASSERT_NO_FATAL_FAILURE(showAndExpectLookup(1, 0.0));
    const WorkerClock::TimePoint playing = m_clock->now();
    m_frames->rest();
    m_source->finish();

    const WorkerClock::TimePoint first = playing + Policy::kPlayStart;
    ASSERT_EQ(m_clock->nextWait(), first) << "waits for the player's start";
    EXPECT_EQ(m_source->framesReadAhead(), 0);
    m_clock->advanceTo(first);
    const WorkerClock::TimePoint second = first + kCost + Policy::kPlayingRest * kCost;
    ASSERT_EQ(m_clock->nextWait(), second) << "rests after the first frame";
    EXPECT_EQ(m_source->framesReadAhead(), 1);
    m_clock->advanceTo(second);
    ASSERT_EQ(m_clock->nextWait(), second + kCost + Policy::kPlayingRest * kCost) << "rests after the second";
    m_clock->advance(Policy::kPlayingRest * kCost);
    ASSERT_EQ(m_clock->nextWait(), std::nullopt) << "no room: waiting for a request";
    EXPECT_EQ(m_source->framesReadAhead(), 2);

    m_source->setReadAhead(5, kCost);
    ASSERT_NO_FATAL_FAILURE(showAndExpectLookup(2, 1.0));
    m_frames->rest();
    m_source->finish();
    ASSERT_EQ(m_clock->nextWait(), std::nullopt) << "playing, nothing more is read ahead";
    EXPECT_EQ(m_source->framesReadAhead(), 2);

    ASSERT_NO_FATAL_FAILURE(show(3, 1.04));
    ASSERT_EQ(m_clock->nextWait(), std::nullopt);
    EXPECT_EQ(m_source->framesReadAhead(), 7) << "paused, the next frames are read at once";
}

class PausedFramesAtRestTest : public PausedFramesTest {
protected:
    PausedFrames::Rested rested() override
    {
        return [rests = m_rests] { ++*rests; };
    }

    std::shared_ptr<std::atomic<int>> m_rests = std::make_shared<std::atomic<int>>(0);
};

// The memory freed meanwhile is given back once the worker has rested kRestBeforeGivingBack
// since its last work (reading ahead included) ended; a request before then puts it off.
TEST_F(PausedFramesAtRestTest, GivesBackFreedMemoryOnceAfterRestingFromItsLastWork)
{
    m_source->setReadAhead(2, 10ms);
    ASSERT_NO_FATAL_FAILURE(show(1, 2.0));
    // The clock moves only while the worker reads: now is when its work ended.
    std::optional<WorkerClock::TimePoint> wait = m_clock->nextWait();
    EXPECT_EQ(m_source->framesReadAhead(), 2);
    ASSERT_EQ(wait, m_clock->now() + Policy::kRestBeforeGivingBack) << "rests from the end of reading ahead";

    m_clock->advance(Policy::kRestBeforeGivingBack - 1ms);
    ASSERT_NO_FATAL_FAILURE(show(2, 2.5));
    wait = m_clock->nextWait();
    ASSERT_EQ(wait, m_clock->now() + Policy::kRestBeforeGivingBack) << "put off by the request";
    EXPECT_EQ(*m_rests, 0);

    m_clock->advance(Policy::kRestBeforeGivingBack);
    ASSERT_EQ(m_clock->nextWait(), std::nullopt) << "given back: waiting for a request";
    EXPECT_EQ(*m_rests, 1);
}

} // namespace
