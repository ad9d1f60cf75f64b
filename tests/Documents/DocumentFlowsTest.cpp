/*
 * Drives DocumentFlows over a real AppState, in-memory settings and scripted dialogs, with files
 * in a temporary folder, and checks each flow's panels, alerts, written files and resulting state.
 * The scripted dialogs answer file panels from the panelAnswers queue, where a missing answer acts
 * as a cancel, and they record every panel and alert for the checks. Opening covers broken files,
 * missing or irregular logo and video files, and the step the state lands on. Saving covers when a
 * panel is asked for and what a failed write leaves behind. The sample CSV, the panels' start
 * folders and the image panel follow.
 */
#include "Documents/DocumentFlows.h"

#include "DocumentFixtures.h"
#include "Models/AppState.h"
#include "Models/CSVParser.h"
#include "Models/ProjectFile.h"
#include "Platform/MemorySettings.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

// ---- Project documents -------------------------------------------------------------------

// The flows over an application state, in-memory settings and scripted dialogs; no window.
class ProjectTest : public ::testing::Test {
protected:
    // Installs the fixture's settings as the process-wide ones before any flow runs.
    void SetUp() override
    {
        Settings::install(settings);
        ASSERT_TRUE(scratch.isValid());
    }

    // Swaps in a fresh store so the next test does not see settings this one wrote.
    void TearDown() override { Settings::install(std::make_shared<MemorySettings>()); }

    // Saves the state as a project through "Save Project As…".
    void saveAs(const QString& file)
    {
        // The answer is queued before the call, since the scripted save panel takes it from the
        // queue when it opens.
        dialogs->panelAnswers.push_back(file);
        flows.saveProjectAs();
    }

    QString path(const QString& name) const { return scratch.filePath(name); }

    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    // Removed with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir scratch;
    AppState appState;
    AppState* state = &appState;
    // Declared last, because it keeps references to appState and the dialogs, and members are
    // built in declaration order.
    DocumentFlows flows { appState, *dialogs };
};

TEST_F(ProjectTest, BrokenFileAlertsAndLeavesTheStateAlone)
{
    // The state set here must survive the failed open unchanged.
    state->setStep(2);
    state->setSelectedSport(SportID::padel);
    state->setMarkers({ marker(4, QStringLiteral("kept")) });
    const QString broken = path(QStringLiteral("broken.tvp"));
    // Unterminated JSON whose version is a string, so loading fails.
    write(broken, "{\"version\": \"one\"");

    dialogs->panelAnswers.push_back(broken);
    flows.openProject();

    ASSERT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(dialogs->panels[0].kind, ScriptedDialogs::PanelKind::open);
    EXPECT_EQ(dialogs->panels[0].panel.title, QStringLiteral("Open Tallyvantage Project"));
    EXPECT_EQ(dialogs->panels[0].panel.nameFilters, QStringList { QStringLiteral("Tallyvantage Project (*.tvp)") });
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].style, Dialogs::AlertStyle::critical);
    EXPECT_EQ(dialogs->alerts[0].title, QStringLiteral("Could not open project"));
    EXPECT_FALSE(dialogs->alerts[0].message.isEmpty());
    EXPECT_EQ(state->step(), 2);
    EXPECT_EQ(state->selectedSport(), SportID::padel);
    ASSERT_EQ(state->markers().size(), 1u);
    // The broken file does not become the current project.
    EXPECT_EQ(state->currentProjectURL(), std::nullopt);

    // A cancelled panel does nothing at all.
    flows.openProject();
    EXPECT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(state->step(), 2);
}

// Logo notice before the project is applied, video notice after it, at the import step.
TEST_F(ProjectTest, MissingLogoAndVideoGiveNoticesInOrder)
{
    const QUrl logo = QUrl::fromLocalFile(path(QStringLiteral("logo.png")));
    const QString video = path(QStringLiteral("match.mp4"));
    write(logo.toLocalFile(), "png");
    write(video, "mp4");
    state->setSelectedTemplate(TemplateID::classic);
    state->setMatchConfig(match(logo));
    state->setVideoURL(QUrl::fromLocalFile(video));
    state->setMarkers({ marker(2, QStringLiteral("A")) });
    const QString project = path(QStringLiteral("match.tvp"));
    // Saved while both files exist, so no notice appears; removing them afterwards leaves the
    // project pointing at missing files.
    saveAs(project);
    ASSERT_TRUE(dialogs->alerts.empty());
    QFile::remove(logo.toLocalFile());
    QFile::remove(video);

    // Reset to step 0 with no video, so the recorded steps show when each notice fires relative to
    // applying the project.
    state->reset();
    std::vector<std::pair<qint64, bool>> seen; // the step and whether a video is set, at each notice
    // Runs inside each alert and captures the state at that moment.
    dialogs->onAlert
        = [&](const ScriptedDialogs::Alert&) { seen.emplace_back(state->step(), state->videoURL().has_value()); };
    dialogs->panelAnswers.push_back(project);
    flows.openProject();

    const std::vector<ScriptedDialogs::Alert> expected {
        { Dialogs::AlertStyle::warning, QStringLiteral("Logo file not found"),
            QStringLiteral("The logo at ") + logo.toLocalFile()
                + QStringLiteral(" could not be found. Loading without logo.") },
        { Dialogs::AlertStyle::warning, QStringLiteral("Video file not found"),
            QStringLiteral("The video at ") + video + QStringLiteral(" could not be found. Please re-import it.") },
    };
    EXPECT_EQ(dialogs->alerts, expected);
    // The logo notice comes while the old state still shows; the video notice once the
    // project is applied without its video.
    EXPECT_EQ(seen, (std::vector<std::pair<qint64, bool>> { { 0, false }, { 3, false } }));
    EXPECT_EQ(state->step(), 3);
    EXPECT_EQ(state->videoURL(), std::nullopt);
    // The configuration still holds the logo's URL; only the notice reports it missing.
    EXPECT_EQ(state->matchConfig(), match(logo));
    EXPECT_EQ(state->markers().size(), 1u);
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(project));
}

// The step follows what the document holds, and its video: one that is gone is "not
// found"; one that is there but no regular file (a folder, a device, a pipe) says so. Either
// way the project opens at the import step without it, and a pipe is never opened, so
// nothing waits on it.
TEST_F(ProjectTest, StepAfterOpeningFollowsTheDocumentAndTheVideo)
{
    // Inputs on disk: a regular file, a path never created, a folder, a named pipe and a system
    // device, with the first four given .mp4 names in the scratch folder.
    const QString video = path(QStringLiteral("present.mp4"));
    write(video, "mp4");
    const QString gone = path(QStringLiteral("gone.mp4"));
    const QString folder = path(QStringLiteral("folder.mp4"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = path(QStringLiteral("pipe.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = QStringLiteral("/dev/zero");
    const auto notFound = [](const QString& file) {
        return ScriptedDialogs::Alert { Dialogs::AlertStyle::warning, QStringLiteral("Video file not found"),
            QStringLiteral("The video at ") + file + QStringLiteral(" could not be found. Please re-import it.") };
    };
    const auto notRegular = [](const QString& file) {
        return ScriptedDialogs::Alert { Dialogs::AlertStyle::warning, QStringLiteral("Not a video file"),
            QStringLiteral("The video at ") + file
                + QStringLiteral(" is not a regular video file. Please re-import it.") };
    };
    // Each row sets whether the saved state has a template and a match configuration and gives the
    // video path if any, plus the expected step and notice after reopening. Template and
    // configuration with a usable video give step 4, and without a usable video step 3. With no
    // configuration, a recorded but missing video still gives 3, while no video path at all gives
    // 2.
    const struct {
        const char* name;
        bool withTemplate;
        bool withConfig;
        std::optional<QString> video;
        qint64 step;
        std::optional<ScriptedDialogs::Alert> notice;
    } rows[] = {
        { "complete", true, true, video, 4, std::nullopt },
        { "video gone, no configuration", true, false, gone, 3, notFound(gone) },
        { "video a folder", true, true, folder, 3, notRegular(folder) },
        { "video a pipe", true, true, pipe, 3, notRegular(pipe) },
        { "video a device", true, true, device, 3, notRegular(device) },
        { "no video path", true, true, std::nullopt, 3, std::nullopt },
        { "no video path, no configuration", true, false, std::nullopt, 2, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset before saving, so only this row's fields end up in the document.
        state->reset();
        state->setSelectedTemplate(row.withTemplate ? std::optional(TemplateID::classic) : std::nullopt);
        state->setMatchConfig(row.withConfig ? std::optional(match()) : std::nullopt);
        state->setVideoURL(row.video ? std::optional(QUrl::fromLocalFile(*row.video)) : std::nullopt);
        // Each row writes its own file, named after the row.
        const QString project = path(QString::fromUtf8(row.name) + QStringLiteral(".tvp"));
        saveAs(project);
        // Reset again and clear the save's alerts, so the checks see only what opening did.
        state->reset();
        dialogs->alerts.clear();

        dialogs->panelAnswers.push_back(project);
        flows.openProject();
        EXPECT_EQ(state->step(), row.step);
        EXPECT_EQ(dialogs->alerts, row.notice ? std::vector { *row.notice } : std::vector<ScriptedDialogs::Alert> {});
        // A video that drew a notice is dropped from the state; one without a notice is kept at
        // its path.
        if (row.video) {
            EXPECT_EQ(state->videoURL(), row.notice ? std::nullopt : std::optional(QUrl::fromLocalFile(*row.video)));
        }
    }
}

TEST_F(ProjectTest, SaveAsksForAFileOnlyWhenItHasNone)
{
    state->setSelectedTemplate(TemplateID::retro);
    const QString first = path(QStringLiteral("first.tvp"));
    dialogs->panelAnswers.push_back(first);
    // No current project yet, so saveProject opens the save panel.
    flows.saveProject();

    ASSERT_EQ(dialogs->panels.size(), 1u);
    const Dialogs::FilePanel& panel = dialogs->panels[0].panel;
    EXPECT_EQ(dialogs->panels[0].kind, ScriptedDialogs::PanelKind::save);
    EXPECT_EQ(panel.title, QStringLiteral("Save Tallyvantage Project"));
    EXPECT_EQ(panel.defaultName, QStringLiteral("project.tvp"));
    EXPECT_EQ(panel.defaultSuffix, QStringLiteral("tvp"));
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(first));
    // Reads the file back to show the template really was written.
    EXPECT_EQ(ProjectFile::load(QUrl::fromLocalFile(first)).selectedTemplate, TemplateID::retro);

    // Saved again in place, without a panel.
    state->setSelectedTemplate(TemplateID::dark);
    // The current URL is set by now, so this save writes in place without a panel.
    flows.saveProject();
    EXPECT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(ProjectFile::load(QUrl::fromLocalFile(first)).selectedTemplate, TemplateID::dark);

    // "Save Project As…" always asks; cancelled, nothing changes.
    flows.saveProjectAs();
    EXPECT_EQ(dialogs->panels.size(), 2u);
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(first));
    EXPECT_TRUE(dialogs->alerts.empty());
}

// A failed write is reported; the chosen file still becomes the project's, so the next
// "Save Project" tries it again without a panel.
TEST_F(ProjectTest, FailedSaveAlertsAndKeepsTheChosenFile)
{
    // The parent folder does not exist, so the write fails.
    const QString unwritable = path(QStringLiteral("missing-folder/match.tvp"));
    dialogs->panelAnswers.push_back(unwritable);
    flows.saveProjectAs();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].style, Dialogs::AlertStyle::critical);
    EXPECT_EQ(dialogs->alerts[0].title, QStringLiteral("Could not save project"));
    EXPECT_FALSE(dialogs->alerts[0].message.isEmpty());
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(unwritable));

    // The stored URL is reused without a panel, and the write fails again with a second alert.
    flows.saveProject();
    EXPECT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(dialogs->alerts.size(), 2u);
}

// ---- Sample CSV --------------------------------------------------------------------------

TEST_F(ProjectTest, SampleCSVIsTheExactSampleAndReplacesAnExistingFile)
{
    const QString file = path(QStringLiteral("tallyvantage_sample.csv"));
    // The old content is 4000 bytes, longer than the sample, so the exact 252-byte size after
    // saving shows the file was truncated, not just overwritten at its start.
    write(file, QByteArray(4000, 'z'));
    dialogs->panelAnswers.push_back(file);
    flows.downloadSampleCSV();

    ASSERT_EQ(dialogs->panels.size(), 1u);
    const Dialogs::FilePanel& panel = dialogs->panels[0].panel;
    EXPECT_EQ(panel.title, QStringLiteral("Save Sample CSV"));
    EXPECT_EQ(panel.defaultName, QStringLiteral("tallyvantage_sample.csv"));
    EXPECT_EQ(panel.nameFilters, QStringList { QStringLiteral("CSV (*.csv)") });
    // A header plus five data rows, with no newline after the last.
    EXPECT_EQ(readAll(file),
        QByteArray("startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2,set2_t1,set2_t2,set3_t1,set3_t2\n"
                   "0,Start,1,0,0,0,0,0,0,0,0\n"
                   "15,Game Halvecki,1,0,0,1,0,0,0,0,0\n"
                   "30,Break,2,0,0,2,1,0,0,0,0\n"
                   "45,Second set,1,15,0,6,3,0,0,0,0\n"
                   "60,Match point,1,40,0,6,3,5,4,0,0"));
    EXPECT_EQ(readAll(file).size(), 252);
    EXPECT_TRUE(dialogs->alerts.empty());

    // It is the import's own format: the parser reads its five rows.
    const std::vector<Marker> markers = CSVParser::parseMarkers(QString::fromUtf8(readAll(file)));
    // Five markers from five data rows; the header is not a marker.
    ASSERT_EQ(markers.size(), 5u);
    EXPECT_EQ(markers[1].label, QStringLiteral("Game Halvecki"));
    EXPECT_EQ(markers[4].startTime, 60);
    const auto* last = std::get_if<ScoreState>(&markers[4].score);
    ASSERT_NE(last, nullptr);
    // The last row's game columns 40 and 0 become forty-zero, and its three pairs of set columns
    // give three sets.
    EXPECT_EQ(last->currentGame, (GameScore { GamePoint::forty, GamePoint::zero }));
    EXPECT_EQ(last->sets.size(), 3u);

    dialogs->panelAnswers.push_back(path(QStringLiteral("missing-folder/sample.csv")));
    flows.downloadSampleCSV();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].style, Dialogs::AlertStyle::critical);
    EXPECT_EQ(dialogs->alerts[0].title, QStringLiteral("Could not save CSV"));
    // The message names the file by its name alone, in curly quotes, followed by the system's
    // error text.
    EXPECT_EQ(dialogs->alerts[0].message.toStdString(),
        "The sample CSV could not be saved to “sample.csv”: No such file or directory.");
}

// Panels open where the user's files are: in the project's folder, else the video's, else at
// home; a folder that is gone is passed over. The image panel of the logo and the watermark
// too.
TEST_F(ProjectTest, PanelsStartInTheProjectOrVideoFolderElseAtHome)
{
    // Both folders exist; "gone" is never created.
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("projects")));
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("videos")));
    const std::optional<QString> none;
    // Each row sets the project and video URLs and gives the folder every panel must start in; the
    // files themselves never exist, so only their folders count.
    const struct {
        const char* name;
        std::optional<QString> project;
        std::optional<QString> video;
        QString folder;
    } rows[] = {
        { "neither", none, none, QDir::homePath() },
        { "video", none, path(QStringLiteral("videos/match.mp4")), path(QStringLiteral("videos")) },
        { "project and video", path(QStringLiteral("projects/match.tvp")), path(QStringLiteral("videos/match.mp4")),
            path(QStringLiteral("projects")) },
        { "project folder gone", path(QStringLiteral("gone/match.tvp")), path(QStringLiteral("videos/match.mp4")),
            path(QStringLiteral("videos")) },
        { "both folders gone", path(QStringLiteral("gone/match.tvp")), path(QStringLiteral("gone/match.mp4")),
            QDir::homePath() },
    };
    const auto url = [](const std::optional<QString>& file) {
        return file ? std::optional(QUrl::fromLocalFile(*file)) : std::nullopt;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        state->setCurrentProjectURL(url(row.project));
        state->setVideoURL(url(row.video));
        // Panels from the previous row are cleared, so the count below is this row's alone.
        dialogs->panels.clear();
        // No answers are queued, so all four panels are cancelled and only their requests are
        // recorded.
        flows.openProject();
        flows.saveProjectAs();
        flows.downloadSampleCSV();
        DocumentFlows::pickImage(*state, *dialogs);
        // One panel per call: open, save as, sample CSV and image.
        ASSERT_EQ(dialogs->panels.size(), 4u);
        for (const ScriptedDialogs::PanelRequest& request : dialogs->panels)
            EXPECT_EQ(request.panel.startFolder, row.folder) << request.panel.title.toStdString();
    }
}

// The logo's and the watermark's panel: an open panel for PNG and JPEG files, whose answer
// is passed on as chosen.
TEST_F(ProjectTest, ImagePanelAsksForAPngOrJpegFile)
{
    const QString logo = path(QStringLiteral("logo.png"));
    // Two answers: the path for the first call, a cancel for the second.
    dialogs->panelAnswers = { logo, std::nullopt };
    EXPECT_EQ(DocumentFlows::pickImage(*state, *dialogs), logo);
    EXPECT_EQ(DocumentFlows::pickImage(*state, *dialogs), std::nullopt) << "cancelled";
    ASSERT_EQ(dialogs->panels.size(), 2u);
    EXPECT_EQ(dialogs->panels[0].kind, ScriptedDialogs::PanelKind::open);
    EXPECT_EQ(dialogs->panels[0].panel.nameFilters,
        QStringList { QStringLiteral("PNG or JPEG image (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)") });
    // The image panel carries no title of its own.
    EXPECT_TRUE(dialogs->panels[0].panel.title.isEmpty());
}

} // namespace
