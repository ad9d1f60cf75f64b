#include "Export/ExportRequest.h"
#include "Export/ExportError.h"
#include "Models/AppState.h"
#include "Models/ProjectFile.h"
#include "Models/ScoringEngine.h"
#include "Platform/MemorySettings.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class ExportRequestTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::install(std::make_shared<MemorySettings>()); }

    // A window's state with every field an export copies set away from its default.
    void fill(AppState& state) const
    {
        MatchConfig config;
        config.sport = SportID::volleyball;
        config.numberOfSets = 3;
        config.team1.player1 = QStringLiteral("Ana");
        config.team2.player1 = QStringLiteral("Bea");
        config.logoURL = QUrl::fromLocalFile(m_dir.filePath("logo.png"));
        state.setSelectedSport(SportID::volleyball);
        state.setSelectedTemplate(TemplateID::volleyNeon);
        state.setMatchConfig(config);
        state.setVideoURL(QUrl::fromLocalFile(m_dir.filePath("match.mp4")));
        state.setMarkers({ Marker {
            QUuid::createUuid(), 4.5, PointScoreState { { { 3, 1, {} } }, { 2, 0 }, 2 }, QStringLiteral("rally") } });
        state.setInitialScore(PointScoreState { { { 1, 0, {} } }, { 0, 0 }, 1 });
        state.setScoreboardPosition({ 0.4, 0.7 });
        state.setScoreboardUserScale(2.5);
        state.setTrimStart(1.25);
        state.setTrimEnd(9.5);
        state.setWatermarkURL(QUrl::fromLocalFile(m_dir.filePath("mark.png")));
        state.setWatermarkCorner(WatermarkCorner::topLeft);
    }

    // The sheet's builder and the tool's, over the state and the document saved from it,
    // refuse with `refusal`, or build when it is null.
    void expectBothBuildersRefuse(const AppState& state, const char* refusal) const
    {
        const auto refused = [](const std::function<void()>& build) -> QString {
            try {
                build();
            } catch (const ExportError& e) {
                return e.errorDescription();
            }
            return {};
        };
        EXPECT_EQ(refused([&] { ExportRequest::fromAppState(state, ExportFormat::h264, ExportPreset::original, "x"); }),
            QString::fromUtf8(refusal))
            << "the sheet's";
        EXPECT_EQ(refused([&] {
            ExportRequest::fromProject(ProjectFile(state), QUrl::fromLocalFile(m_dir.filePath("p.tvp")),
                ExportFormat::h264, ExportPreset::original, "x");
        }),
            QString::fromUtf8(refusal))
            << "the tool's";
    }

    QTemporaryDir m_dir;
};

// The sheet and the tool export the same thing for the same match: the window's state and
// the project document saved from it give equal requests.
TEST_F(ExportRequestTest, WindowStateAndItsSavedProjectGiveTheSameRequest)
{
    AppState state;
    fill(state);
    const QString out = m_dir.filePath("out.mov");
    const auto fromState = ExportRequest::fromAppState(state, ExportFormat::prores, ExportPreset::youtube4k, out);
    ASSERT_TRUE(fromState);

    const QUrl document = QUrl::fromLocalFile(m_dir.filePath("match.tvp"));
    ProjectFile(state).save(document);
    const ExportRequest fromProject = ExportRequest::fromProject(
        ProjectFile::load(document), document, ExportFormat::prores, ExportPreset::youtube4k, out);
    EXPECT_TRUE(fromProject == *fromState);

    EXPECT_EQ(fromState->videoPath, m_dir.filePath("match.mp4"));
    EXPECT_EQ(fromState->outputPath, out);
    EXPECT_EQ(fromState->templateID, TemplateID::volleyNeon);
    EXPECT_EQ(fromState->scoreboardUserScale, 2.5);
    EXPECT_EQ(fromState->trimEnd, 9.5);
    EXPECT_EQ(fromState->watermarkPath, m_dir.filePath("mark.png"));
    EXPECT_EQ(fromState->watermarkCorner, WatermarkCorner::topLeft);

    // Without an initial score, the match's all-zero one.
    state.setInitialScore(std::nullopt);
    EXPECT_EQ(ExportRequest::fromAppState(state, ExportFormat::h264, ExportPreset::original, out)->initialScore,
        ScoringEngine::getInitialScore(*state.matchConfig()));
}

TEST_F(ExportRequestTest, NothingToExportWithoutVideoMatchOrTemplate)
{
    const std::pair<const char*, std::function<void(AppState&)>> gaps[] = {
        { "no video", [](AppState& s) { s.setVideoURL(std::nullopt); } },
        { "no match", [](AppState& s) { s.setMatchConfig(std::nullopt); } },
        { "no template", [](AppState& s) { s.setSelectedTemplate(std::nullopt); } },
    };
    const char* texts[]
        = { "The project has no video.", "The project has no match configuration.", "The project has no template." };
    for (size_t i = 0; i < std::size(gaps); ++i) {
        AppState state;
        fill(state);
        gaps[i].second(state);
        EXPECT_FALSE(ExportRequest::fromAppState(state, ExportFormat::h264, ExportPreset::original, "x.mp4"))
            << gaps[i].first;
        const QUrl document = QUrl::fromLocalFile(m_dir.filePath("gap.tvp"));
        try {
            ExportRequest::fromProject(ProjectFile(state), document, ExportFormat::h264, ExportPreset::original, "x");
            ADD_FAILURE() << gaps[i].first;
        } catch (const ExportRequest::Incomplete& e) {
            EXPECT_STREQ(e.what(), texts[i]);
        }
    }
}

// Another sport's template would draw no scoreboard at all: the sheet and the tool are
// refused with the same text; a template of the match's sport (a tennis one for padel
// too) is taken.
TEST_F(ExportRequestTest, AnotherSportsTemplateIsRefused)
{
    const struct {
        SportID sport;
        TemplateID id;
        const char* refusal;
    } rows[] = {
        { SportID::tennis, TemplateID::ttClassic,
            "Export failed: The template \u201CClassic\u201D is made for table tennis, not for tennis." },
        { SportID::volleyball, TemplateID::badmintonNeon,
            "Export failed: The template \u201CNeon\u201D is made for badminton, not for volleyball." },
        { SportID::padel, TemplateID::wimbledon, nullptr },
        { SportID::volleyball, TemplateID::volleyMinimal, nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(rawValue(row.id).toStdString() + " for " + rawValue(row.sport).toStdString());
        AppState state;
        fill(state);
        MatchConfig config = *state.matchConfig();
        config.sport = row.sport;
        state.setMatchConfig(config);
        state.setSelectedTemplate(row.id);
        expectBothBuildersRefuse(state, row.refusal);
    }
}

// A board too large to draw at the user's scale (the render tool's rule: no side beyond
// 32,767 pixels) is refused by both builders with the render tool's words, before anything
// is read or written; one that can be drawn is taken, even where it overflows the frame.
TEST_F(ExportRequestTest, ABoardTooLargeToDrawIsRefused)
{
    const struct {
        const char* name;
        int nameLength;
        double scale;
        const char* refusal;
    } rows[] = {
        { "ten thousand characters", 10000, 1.0,
            "Export failed: the scoreboard cannot be drawn at scale 1 (canvas empty or too large)" },
        { "at the largest scale", 10000, 5.0,
            "Export failed: the scoreboard cannot be drawn at scale 5 (canvas empty or too large)" },
        { "at the smallest scale it fits", 10000, 0.1, nullptr },
        { "a thousand characters", 1000, 1.0, nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AppState state;
        fill(state);
        MatchConfig config = *state.matchConfig();
        config.team2.player1 = QString(row.nameLength, QLatin1Char('W'));
        state.setMatchConfig(config);
        state.setScoreboardUserScale(row.scale);
        expectBothBuildersRefuse(state, row.refusal);
    }
}

// A hand-made document's scale must not make the template draw a board of millions of
// pixels; a position that is no number falls back to the default.
TEST_F(ExportRequestTest, ScaleIsBoundedAndPositionUsable)
{
    const std::pair<double, double> scales[] = { { 1.0, 1.0 }, { 3.0, 3.0 }, { 5.0, 5.0 }, { 1e6, 5.0 },
        { INFINITY, 1.0 }, { std::nan(""), 1.0 }, { 0.0, 0.1 }, { -2.0, 0.1 }, { 0.05, 0.1 } };
    for (const auto& [given, used] : scales) {
        AppState state;
        fill(state);
        state.setScoreboardUserScale(given);
        EXPECT_EQ(
            ExportRequest::fromAppState(state, ExportFormat::h264, ExportPreset::original, "x")->scoreboardUserScale,
            used)
            << given;
        ProjectFile project(state);
        project.scoreboardUserScale = given;
        EXPECT_EQ(ExportRequest::fromProject(project, QUrl::fromLocalFile(m_dir.filePath("p.tvp")), ExportFormat::h264,
                      ExportPreset::original, "x")
                      .scoreboardUserScale,
            used)
            << given;
    }
    AppState state;
    fill(state);
    state.setScoreboardPosition({ std::nan(""), 0.5 });
    EXPECT_EQ(ExportRequest::fromAppState(state, ExportFormat::h264, ExportPreset::original, "x")->scoreboardPosition,
        QPointF(0.15, 0.10));
    state.setScoreboardPosition({ -1e15, 0.5 }); // far off, but a number: kept (the board is drawn at the edge)
    EXPECT_EQ(ExportRequest::fromAppState(state, ExportFormat::h264, ExportPreset::original, "x")->scoreboardPosition,
        QPointF(-1e15, 0.5));
}

} // namespace
