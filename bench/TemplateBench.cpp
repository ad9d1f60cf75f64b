// Drawing cost of every scoreboard template at scale 1: the board into an image that
// already exists, and the whole TemplateRenderer::renderImage (image included).
#include "../tools/ToolMain.h"

#include "Models/Types.h"
#include "Templates/TemplateRegistry.h"
#include "Templates/TemplateRenderer.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Doubles with flags (emoji), or singles with plain names.
TemplatePayload samplePayload(TemplateID id, bool flags)
{
    // The sport comes from the template's id, so each template is drawn with the scoring it uses.
    MatchConfig config;
    config.sport = sport(id);
    config.format = flags ? MatchFormat::doubles : MatchFormat::singles;
    config.team1
        = TeamConfig { QStringLiteral("Ruiz"), QStringLiteral("Bianchi"), QStringLiteral("AR"), QStringLiteral("IT") };
    config.team2 = TeamConfig { QStringLiteral("Okafor"), QStringLiteral("Lindqvist"), QStringLiteral("NG"),
        QStringLiteral("SE") };
    const std::vector<SetScore> sets { { 6, 4, {} }, { 6, 7, 5 }, { 3, 2, {} } };
    TemplatePayload payload;
    // Both branches use the same three sets; only the running game differs, 30–40 in tennis
    // scoring and 8–10 otherwise.
    if (usesTennisScoring(config.sport))
        payload.score = ScoreState { sets, GameScore { GamePoint::thirty, GamePoint::forty }, 1 };
    else
        payload.score = PointScoreState { sets, PointGameScore { 8, 10 }, 2 };
    // In singles only flag1 of each team is cleared.
    if (!flags) {
        config.team1.flag1.reset();
        config.team2.flag1.reset();
    }
    payload.config = config;
    return payload;
}

void drawIntoImage(benchmark::State& state)
{
    // range(0) is used as an index without a check, so the registry must hold at least 30
    // templates for the 0–29 range registered below.
    const ScoreboardTemplate& scoreboard = *TemplateRegistry::all()[size_t(state.range(0))];
    const TemplatePayload payload = samplePayload(scoreboard.id(), state.range(1) != 0);
    const QSizeF canvas = scoreboard.canvasSize(3, payload.config);
    // The image is made once, outside the loop, so allocating it is not timed; renderImage makes
    // its image on every pass.
    QImage image(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Cleared on every pass, so each draw starts from the same transparent image.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scoreboard.draw(painter, payload, QPointF(10, 10));
        // The painter is ended before the bits are touched, so the drawing has reached the image.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // For example, the id's raw value followed by " doubles, flags" when range(1) is 1.
    state.SetLabel(rawValue(scoreboard.id()).toStdString() + (state.range(1) ? " doubles, flags" : " singles"));
}

void renderImage(benchmark::State& state)
{
    const ScoreboardTemplate& scoreboard = *TemplateRegistry::all()[size_t(state.range(0))];
    const TemplatePayload payload = samplePayload(scoreboard.id(), state.range(1) != 0);
    for (auto _ : state) {
        QImage image = TemplateRenderer::renderImage(scoreboard, payload, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(rawValue(scoreboard.id()).toStdString() + (state.range(1) ? " doubles, flags" : " singles"));
}

} // namespace

// 30 template indexes times 2 payloads gives 60 runs for each benchmark, reported in µs.
BENCHMARK(drawIntoImage)->ArgsProduct({benchmark::CreateDenseRange(0, 29, 1), {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(renderImage)->ArgsProduct({benchmark::CreateDenseRange(0, 29, 1), {0, 1}})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return runTool("tallyvantage-bench-templates", [&] {
        // The offscreen platform is used unless the caller has chosen one, so the tool runs
        // without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application object is made before any benchmark runs, because drawing needs it to
        // exist.
        QGuiApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
