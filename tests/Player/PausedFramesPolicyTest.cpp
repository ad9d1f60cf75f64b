/*
 * Checks two decisions of PausedFramesPolicy, each as a table of named rows run in a loop.
 * `supersedes` takes the request being served, a newer request and how long the older one has been
 * served, and returns whether the older one's work stops, goes on or has run out of hold.
 * `readAheadDue` takes the moment playing started and the last reading, if any, and returns when
 * the next frame may be read ahead.
 */
#include "Platform/Player/PausedFramesPolicy.h"
#include "Platform/Player/PictureSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

using Policy = PausedFramesPolicy;
using Kind = Policy::Request::Kind;
constexpr double kReach = PictureSource::kReach;

TEST(PausedFramesPolicy, WhichNewerRequestStopsTheWorkOnAnOlderOne)
{
    using Verdict = Policy::Verdict;
    struct Row {
        const char* name;
        Kind serving;
        bool inARun;
        Kind newer;
        double newerSeconds; // the older one is at 5 s
        std::chrono::milliseconds served;
        Verdict verdict;
    };
    // The rows pin each edge. A hold of kHold minus 1 ms goes on, while exactly kHold runs out. A
    // newer time of 5.0 plus kReach goes on, while 0.01 s more stops. A locate on either side
    // stops even when it is within reach.
    const Row rows[] = {
        { "alone, a newer one elsewhere", Kind::show, false, Kind::show, 3.0, 0ms, Verdict::stops },
        { "alone, a newer one just before", Kind::show, false, Kind::show, 4.99, 0ms, Verdict::stops },
        { "in a run, held at first", Kind::show, true, Kind::show, 3.0, 0ms, Verdict::goesOn },
        { "in a run, held just short of kHold", Kind::show, true, Kind::show, 3.0, Policy::kHold - 1ms,
            Verdict::goesOn },
        { "in a run, held for kHold", Kind::show, true, Kind::show, 3.0, Policy::kHold, Verdict::holdRanOut },
        { "the same time is on the way", Kind::show, false, Kind::show, 5.0, 0ms, Verdict::goesOn },
        { "a later time within reach is on the way", Kind::show, false, Kind::show, 5.0 + kReach, 0ms,
            Verdict::goesOn },
        { "on the way, long after kHold", Kind::show, true, Kind::show, 5.5, 10 * Policy::kHold, Verdict::goesOn },
        { "a later time beyond reach", Kind::show, false, Kind::show, 5.0 + kReach + 0.01, 0ms, Verdict::stops },
        { "a read point asked for on the way", Kind::show, true, Kind::locate, 5.5, 0ms, Verdict::stops },
        { "a read point being found, a picture on the way", Kind::locate, true, Kind::show, 5.5, 0ms, Verdict::stops },
    };
    for (const Row& row : rows) {
        // The older request is always id 1 at 5.0 s. Only its kind and whether it is in a run
        // vary.
        const Policy::Request serving { row.serving, 1, 5.0, row.inARun };
        // The newer request is always marked as in a run, so only the older one's flag changes the
        // verdict.
        const Policy::Request newer { row.newer, 2, row.newerSeconds, true };
        EXPECT_EQ(Policy::supersedes(serving, newer, row.served), row.verdict) << row.name;
    }
}

TEST(PausedFramesPolicy, WhilePlayingReadsAheadAfterTheStartAndAfterARestForEachFrame)
{
    using TimePoint = Policy::TimePoint;
    const TimePoint playing = TimePoint(1h);
    struct Row {
        const char* name;
        std::optional<Policy::Reading> last;
        TimePoint due;
    };
    // Each row's due time is either the start (playing plus kPlayStart) or the last reading's end
    // plus kPlayingRest times its length, whichever is later. A reading before playing starts,
    // from -50 ms to -10 ms, only gets kPlayStart. A reading from 100 ms to 900 ms is due at 900
    // ms plus 800 ms times kPlayingRest.
    const Row rows[] = {
        { "the first frame: after kPlayStart", std::nullopt, playing + Policy::kPlayStart },
        { "after a frame of 40 ms: twice that later", Policy::Reading { playing + 2s, playing + 2s + 40ms },
            playing + 2s + 40ms + Policy::kPlayingRest * 40ms },
        { "a frame read while paused, before playing: not before kPlayStart",
            Policy::Reading { playing - 50ms, playing - 10ms }, playing + Policy::kPlayStart },
        { "a rest reaching past kPlayStart", Policy::Reading { playing + 100ms, playing + 900ms },
            playing + 900ms + Policy::kPlayingRest * 800ms },
    };
    for (const Row& row : rows)
        EXPECT_EQ(Policy::readAheadDue(playing, row.last), row.due) << row.name;
}

} // namespace
