/*
 * Sets up the real editor on a clip for benchmarks. It installs in-memory settings, then fills the
 * AppState: a three-set match, the classic template, the clip's URL, probed metadata and generated
 * markers. It then switches to the editor step and builds the EditorView. The view gets a factory
 * that makes the MpvPlayer and records a raw pointer to it, so player() stays null until the view
 * calls that factory.
 */
#include "BenchEditor.h"

#include "Models/VideoMetadata.h"
#include "Platform/MemorySettings.h"
#include "Platform/Player/MpvPlayer.h"
#include "Platform/Settings.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/Step4_Editor/VideoMetadataLoader.h"

#include <QUuid>

namespace {

std::vector<Marker> markers(double duration)
{
    std::vector<Marker> list;
    // One marker each 1.5 s, strictly before the end: a 4.0 s clip gets markers at 1.5 and 3.0 s,
    // and a duration of 0 gets none.
    for (int i = 0; 1.5 * (i + 1) < duration; ++i) {
        ScoreState score;
        // The first set's games grow slowly with i, so the scoreboard text changes from marker to
        // marker; i = 9 gives 2–1.
        score.sets = { { i / 4, i / 5, std::nullopt }, { 0, 0, std::nullopt }, { 0, 0, std::nullopt } };
        score.currentGame = { GamePoint(i % 4), GamePoint((i + 1) % 4) };
        score.servingTeam = 1 + i % 2;
        list.push_back({ QUuid::createUuid(), 1.5 * (i + 1), score, std::nullopt });
    }
    return list;
}

} // namespace

BenchEditor::BenchEditor(const QString& clip, const MediaInfo& info, QSize window)
{
    Settings::install(std::make_shared<MemorySettings>());
    MatchConfig config;
    config.team1.player1 = QStringLiteral("Halvecki");
    config.team2.player1 = QStringLiteral("Vordun");
    config.numberOfSets = 3;
    m_state.setSelectedTemplate(TemplateID::classic);
    m_state.setMatchConfig(config);
    m_state.setVideoURL(QUrl::fromLocalFile(clip));
    const auto read = VideoMetadata::evaluate(info);
    // When evaluation yields no VideoMetadata, the state keeps its defaults.
    if (const auto* metadata = std::get_if<VideoMetadata>(&read))
        VideoMetadataLoader::apply(m_state, *metadata);
    m_state.setMarkers(markers(info.duration.value_or(0)));
    m_state.setStep(WizardStep::editor);
    m_view = std::make_unique<EditorView>(StepContext { m_state, m_undo, m_dialogs }, [this] {
        auto made = std::make_unique<MpvPlayer>();
        // The view owns the player; this pointer dangles once m_view is reset.
        m_player = made.get();
        return made;
    });
    m_view->resize(window);
    m_view->show();
}

// The view goes first: it tears its player down as it is hidden.
BenchEditor::~BenchEditor()
{
    m_view->hide();
    m_view.reset();
}
