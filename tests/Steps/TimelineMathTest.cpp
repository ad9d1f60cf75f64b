/*
 * Table tests of the pure functions in TimelineMath. They cover the visible window for a zoom and
 * playhead, where a time lies as a fraction of that window, the time under a track position, the
 * zoom steps and their label, and the limits on dragging either trim end. Rows include non-numbers
 * and infinities, which must give values inside the video instead of passing through.
 */
#include "Steps/Step4_Editor/TimelineMath.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TimelineMath;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TimelineMath, ViewWindowFollowsThePlayheadInsideTheVideo)
{
    // The window is the duration over the zoom, centred on the playhead and pushed inside the
    // video. At zoom 2 on 60 s it is 30 s long, starting at 6 - 15 clamped to 0, 54 - 15 clamped
    // to 30, or 30 - 15 = 15. Zoom 20 on 100 s gives 5 s from 47.5.
    const struct {
        const char* name;
        double duration, zoom, time;
        Window window;
    } rows[] = {
        { "no duration", 0, 1, 5, { 0, 1 } },
        { "a duration that is no number", kNaN, 1, 5, { 0, 1 } },
        { "zoom 1 shows all, whatever the playhead", 60, 1, 45, { 0, 60 } },
        { "zoom 2, playhead near the start", 60, 2, 6, { 0, 30 } },
        { "zoom 2, playhead near the end", 60, 2, 54, { 30, 30 } },
        { "zoom 2, playhead in the middle", 60, 2, 30, { 15, 30 } },
        { "a playhead that is no number", 60, 2, kNaN, { 0, 30 } },
        { "zoom 20", 100, 20, 50, { 47.5, 5 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Window w = viewWindow(row.duration, row.zoom, row.time);
        EXPECT_DOUBLE_EQ(w.start, row.window.start);
        EXPECT_DOUBLE_EQ(w.dur, row.window.dur);
    }
}

TEST(TimelineMath, PctIsAFractionOfTheWindow)
{
    const struct {
        const char* name;
        // 15 in a window from 0 to 30 is 0.5; times outside clamp to 0 or 1, and a window of zero,
        // negative or no-number length gives 0.
        double t, vs, vd, expected;
    } rows[] = {
        { "in the window", 15, 0, 30, 0.5 },
        { "10 s before the window", 0, 10, 30, 0 },
        { "after the window", 100, 0, 30, 1 },
        { "a window without length", 5, 0, 0, 0 },
        { "a negative window length", 5, 0, -3, 0 },
        { "a time that is no number", kNaN, 0, 30, 0 },
        { "an infinite time", kInf, 0, 30, 1 },
        { "a window length that is no number", 5, 0, kNaN, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(pct(row.t, row.vs, row.vd), row.expected);
    }
}

TEST(TimelineMath, TimeFromXStaysInTheVideo)
{
    const struct {
        const char* name;
        // 300 of 600 points in a window starting at 15 and 30 long is 15 + 15 = 30 s; results are
        // clamped into the video, and any non-number gives 0.
        double x, w, vs, vd, duration, expected;
    } rows[] = {
        { "middle of the whole video", 300, 600, 0, 60, 60, 30 },
        { "in a zoomed window", 300, 600, 15, 30, 60, 30 },
        { "past the right edge", 700, 600, 0, 60, 60, 60 },
        { "left of the track", -50, 600, 0, 60, 60, 0 },
        { "a track without width", 300, 0, 0, 60, 60, 0 },
        { "no duration", 300, 600, 0, 1, 0, 0 },
        { "a position that is no number", kNaN, 600, 0, 60, 60, 0 },
        { "a width that is no number", 300, kNaN, 0, 60, 60, 0 },
        { "a duration that is no number", 300, 600, 0, 60, kNaN, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(timeFromX(row.x, row.w, row.vs, row.vd, row.duration), row.expected);
    }
}

TEST(TimelineMath, ZoomStepsAndLabel)
{
    std::vector<double> in { 1 };
    // Each step in doubles, up to a cap of 20, so 16 goes to 20 and 20 stays.
    while (in.size() < 7)
        in.push_back(zoomedIn(in.back()));
    EXPECT_EQ(in, (std::vector<double> { 1, 2, 4, 8, 16, 20, 20 }));
    std::vector<double> out { 20 };
    while (out.size() < 7)
        out.push_back(zoomedOut(out.back()));
    // Each step out halves, down to a floor of 1, so 1.25 goes to 1.
    EXPECT_EQ(out, (std::vector<double> { 20, 10, 5, 2.5, 1.25, 1, 1 }));

    const struct {
        double zoom;
        const char* label;
    } labels[] = { { 1, "1×" }, { 1.25, "1×" }, { 2.5, "2×" }, { 4, "4×" }, { 20, "20×" } };
    for (const auto& row : labels)
        EXPECT_EQ(zoomLabel(row.zoom), QString::fromUtf8(row.label)) << row.zoom;
}

TEST(TimelineMath, TrimClamps)
{
    // The start stays 0.5 s before the end, and not below 0.
    EXPECT_DOUBLE_EQ(draggedTrimStart(70, 60), 59.5);
    EXPECT_DOUBLE_EQ(draggedTrimStart(20, 60), 20);
    EXPECT_DOUBLE_EQ(draggedTrimStart(-5, 60), 0);
    // In a 0.2 s video the 0.5 s gap would put the start below 0, so 0 wins.
    EXPECT_DOUBLE_EQ(draggedTrimStart(10, 0.2), 0);

    // The end stays 0.5 s after the start and not past the video; at the end none is stored.
    const struct {
        const char* name;
        double t, start, duration, end;
        std::optional<double> stored;
    } rows[] = {
        { "inside", 40, 10, 60, 40, 40.0 },
        { "before the start", 5, 10, 60, 10.5, 10.5 },
        { "to the end", 60, 10, 60, 60, std::nullopt },
        { "past the end", 75, 10, 60, 60, std::nullopt },
        { "a start within 0.5 s of the end", 20, 59.8, 60, 60, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double end = draggedTrimEnd(row.t, row.start, row.duration);
        EXPECT_DOUBLE_EQ(end, row.end);
        EXPECT_EQ(storedTrimEnd(end, row.duration), row.stored);
    }
}

} // namespace
