// The editor's timeline with many markers (Google Benchmark, run by hand):
//   build/bench/tallyvantage-bench-timeline
// A paint of the track and a press's hit test, at zoom 1 (every pin in the window) and
// zoom 20 (most pins past its ends), and the score in force that every playhead tick
// resolves. One frame is 16 ms.
#include "../tools/ToolMain.h"

#include "Models/AppState.h"
#include "Platform/MemorySettings.h"
#include "Platform/Settings.h"
#include "Steps/Step4_Editor/TimelineMath.h"
#include "Steps/Step4_Editor/TimelineTrackView.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kDuration = 3600;
constexpr int kTrackWidth = 1000;

// `count` markers spread over an hour of video, the middle one selected, the playhead in
// the middle.
void fill(AppState& state, int64_t count)
{
    std::vector<Marker> markers;
    markers.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        Marker marker;
        marker.id = QUuid::createUuid();
        marker.startTime = kDuration * double(i) / double(count);
        marker.score = ScoreState { { { i % 7, 3, {} }, { 2, 6, {} } }, {}, 1 };
        markers.push_back(std::move(marker));
    }
    state.setVideoDuration(kDuration);
    state.setCurrentTime(kDuration / 2);
    state.setSelectedMarkerID(markers[markers.size() / 2].id);
    state.setMarkers(std::move(markers));
    MatchConfig config;
    config.numberOfSets = 2;
    state.setMatchConfig(config);
}

struct Timeline {
    explicit Timeline(const benchmark::State& bench)
    {
        fill(state, bench.range(0));
        const double zoom = double(bench.range(1));
        track = std::make_unique<TimelineTrackView>(
            state, [](double) {},
            [this, zoom] { return TimelineMath::viewWindow(state.videoDuration(), zoom, state.currentTime()); });
        track->resize(kTrackWidth + 2 * TimelineTrackView::kOverhang, TimelineTrackView::kHeight);
    }

    AppState state;
    std::unique_ptr<TimelineTrackView> track;
};

void paint(benchmark::State& bench)
{
    Timeline timeline(bench);
    QImage image(timeline.track->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bench) {
        timeline.track->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A pin dragged with thousands of others on the track: each move changes the list, which
// the track indexes again before it paints.
void dragPaint(benchmark::State& bench)
{
    Timeline timeline(bench);
    QImage image(timeline.track->size(), QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : bench) {
        t = t > 3000 ? 0 : t + 1;
        timeline.state.modifyMarkers([t](std::vector<Marker>& markers) { markers[markers.size() / 3].startTime = t; });
        timeline.track->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A press at each of 100 places along the track; the time is per press.
void hitTest(benchmark::State& bench)
{
    Timeline timeline(bench);
    int hits = 0;
    for (auto _ : bench) {
        for (int i = 0; i < 100; ++i) {
            const auto target = timeline.track->targetAt(QPointF(kTrackWidth * i / 100.0 + 0.5, 18));
            hits += target.kind == TimelineTrackView::Target::Kind::pin;
        }
    }
    benchmark::DoNotOptimize(hits);
    bench.SetItemsProcessed(bench.iterations() * 100);
}

void liveScore(benchmark::State& bench)
{
    AppState state;
    fill(state, bench.range(0));
    for (auto _ : bench) {
        state.setCurrentTime(state.currentTime() == 1000 ? 2000 : 1000);
        benchmark::DoNotOptimize(state.liveScore());
    }
}

} // namespace

BENCHMARK(paint)->ArgsProduct({ { 1000, 10000 }, { 1, 20 } })->Unit(benchmark::kMicrosecond);
BENCHMARK(dragPaint)->ArgsProduct({ { 1000, 10000 }, { 1, 20 } })->Unit(benchmark::kMicrosecond);
BENCHMARK(hitTest)->ArgsProduct({ { 1000, 10000 }, { 1, 20 } })->Unit(benchmark::kMicrosecond);
BENCHMARK(liveScore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return runTool("tallyvantage-bench-timeline", [&] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        Settings::install(std::make_shared<MemorySettings>());
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
