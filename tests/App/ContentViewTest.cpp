#include "ShellFixture.h"

#include "App/CommandBridge.h"
#include "Help/HelpView.h"
#include "Models/CSVParser.h"
#include "Models/Persistence.h"
#include "Models/ProjectFile.h"
#include "Preferences/PreferencesView.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

CommandBridge& bridge()
{
    return CommandBridge::shared();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

MatchConfig match(std::optional<QUrl> logo = std::nullopt)
{
    MatchConfig config;
    config.team1.player1 = QStringLiteral("Halvecki");
    config.team2.player1 = QStringLiteral("Vordun");
    config.numberOfSets = 3;
    config.logoURL = std::move(logo);
    return config;
}

Marker marker(double time, const QString& label)
{
    Marker result;
    result.id = QUuid::createUuid();
    result.startTime = time;
    result.label = label;
    return result;
}

// ---- Routing -----------------------------------------------------------------------------

class ContentViewTest : public ShellTest { };

TEST_F(ContentViewTest, RoutesEveryStepAndShowsStepTextOutOfRange)
{
    launch();
    const struct {
        qint64 step;
        const char* screen;
        const char* text;
    } rows[] = {
        { 1, "TemplatePickerView", nullptr },
        { 2, "MatchConfigView", nullptr },
        { 3, "VideoImportView", nullptr },
        { 4, "EditorView", nullptr },
        { 5, "StepFallback", "Step 5" },
        { -1, "StepFallback", "Step -1" },
        { 0, "SportPickerView", nullptr },
    };
    QPointer<QWidget> previous = content->currentStepView();
    EXPECT_EQ(previous->objectName(), QStringLiteral("SportPickerView"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        state->setStep(row.step);
        settle();
        QWidget* view = content->currentStepView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), QLatin1String(row.screen));
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->geometry(), content->rect());
        if (row.text) {
            EXPECT_EQ(qobject_cast<QLabel*>(view)->text(), QLatin1String(row.text));
        }
        // One screen at a time: the one it replaced is gone.
        EXPECT_TRUE(previous.isNull());
        previous = view;
    }
}

TEST_F(ContentViewTest, WindowSizes)
{
    launch();
    EXPECT_EQ(content->size(), QSize(900, 640));
    window->resize(300, 200);
    settle();
    EXPECT_GE(content->width(), 760);
    EXPECT_GE(content->height(), 560);
}

// A saved session comes back at the sport step, before the first screen is built.
TEST_F(ContentViewTest, RestoresTheSavedSessionAtTheSportStep)
{
    {
        AppState saved;
        saved.setSelectedSport(SportID::padel);
        saved.setSelectedTemplate(TemplateID::dark);
        saved.setMatchConfig(match());
        saved.setMarkers({ marker(3, QStringLiteral("A")), marker(9, QStringLiteral("B")) });
        Persistence::save(saved);
    }
    launch();
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(state->selectedSport(), SportID::padel);
    EXPECT_EQ(state->selectedTemplate(), TemplateID::dark);
    EXPECT_EQ(state->matchConfig(), match());
    EXPECT_EQ(state->markers().size(), 2u);
    EXPECT_EQ(content->currentStepView()->objectName(), QStringLiteral("SportPickerView"));
}

// ---- Crash-report consent ----------------------------------------------------------------

TEST_F(ContentViewTest, ConsentIsAskedOnceAndTheAnswerStored)
{
    const struct {
        const char* button; // none: the application quits with the question open
        std::optional<bool> stored;
    } rows[] = { { "Enable", true }, { "No thanks", false }, { nullptr, std::nullopt } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button ? row.button : "quit");
        settings = std::make_shared<MemorySettings>();
        Settings::install(settings);

        launch(false);
        QMessageBox* dialog = content->crashConsentDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->text(), QStringLiteral("Anonymous Crash Reports"));
        EXPECT_EQ(dialog->informativeText(),
            QStringLiteral("Tallyvantage can send anonymous crash reports to help improve the app. No personal data "
                           "is included."));
        // Asked counts from the moment it is shown, before any answer.
        EXPECT_EQ(settings->value(QStringLiteral("crashConsentAsked")), QVariant(true));
        EXPECT_FALSE(settings->value(QStringLiteral("crashReportingEnabled")).isValid());
        if (row.button) {
            QPushButton* button = nullptr;
            for (QAbstractButton* b : dialog->buttons())
                if (b->text() == QLatin1String(row.button))
                    button = qobject_cast<QPushButton*>(b);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
            EXPECT_EQ(content->crashConsentDialog(), nullptr);
        }
        closeWindow();
        const QVariant stored = settings->value(QStringLiteral("crashReportingEnabled"));
        EXPECT_EQ(stored.isValid(), row.stored.has_value());
        if (row.stored) {
            EXPECT_EQ(stored.toBool(), *row.stored);
        }

        // The next launch asks nothing, whatever the answer was.
        launch(false);
        EXPECT_EQ(content->crashConsentDialog(), nullptr);
        closeWindow();
    }
}

// ---- Root commands -----------------------------------------------------------------------

TEST_F(ContentViewTest, RootCommandsServeEveryStepAndSurviveNewSession)
{
    launch();
    for (const qint64 step : { 0, 2, 4, 7 }) {
        SCOPED_TRACE(step);
        state->setStep(step);
        state->setSelectedSport(SportID::squash);
        state->setMarkers({ marker(1, QStringLiteral("A")) });
        settle();

        bridge().showHelp.run();
        ASSERT_NE(qobject_cast<HelpView*>(content->presentedSheet()), nullptr);
        content->presentedSheet()->close();
        settle();

        // New Session: at once, without a question.
        bridge().reset.run();
        settle();
        EXPECT_EQ(state->step(), 0);
        EXPECT_EQ(state->selectedSport(), SportID::tennis);
        EXPECT_TRUE(state->markers().empty());
        EXPECT_EQ(content->currentStepView()->objectName(), QStringLiteral("SportPickerView"));

        bridge().showPreferences.run();
        ASSERT_NE(qobject_cast<PreferencesView*>(content->presentedSheet()), nullptr);
        content->presentedSheet()->close();
        settle();
    }
    // Until a screen that serves them is on screen, these do nothing.
    EXPECT_FALSE(bridge().openVideo.isInstalled());
    EXPECT_FALSE(bridge().exportVideo.isInstalled());
}

TEST_F(ContentViewTest, HelpSheetInTheStateLanguageOneAtATime)
{
    launch();
    state->setLanguage(Language::fr);
    bridge().showHelp.run();
    auto* help = qobject_cast<HelpView*>(content->presentedSheet());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Aide Tallyvantage"));
    EXPECT_EQ(help->windowModality(), Qt::WindowModal);
    bridge().showHelp.run();
    bridge().showPreferences.run();
    EXPECT_EQ(content->presentedSheet(), help);
    EXPECT_EQ(content->findChildren<QDialog*>().size(), 1);

    // Its download button runs the same flow as the menu command: the sample's save panel.
    QTest::mouseClick(help->downloadButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(dialogs->panels[0].panel.title, QStringLiteral("Save Sample CSV"));
    EXPECT_TRUE(help->isVisible());
}

// ---- Project documents -------------------------------------------------------------------

class ProjectTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
    }

    // Saves the window's state as a project through "Save Project As…".
    void saveAs(const QString& file)
    {
        dialogs->panelAnswers.push_back(file);
        bridge().saveProjectAs.run();
    }
};

TEST_F(ProjectTest, BrokenFileAlertsAndLeavesTheStateAlone)
{
    state->setStep(2);
    state->setSelectedSport(SportID::padel);
    state->setMarkers({ marker(4, QStringLiteral("kept")) });
    const QString broken = path(QStringLiteral("broken.tvp"));
    write(broken, "{\"version\": \"one\"");

    dialogs->panelAnswers.push_back(broken);
    bridge().openProject.run();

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
    EXPECT_EQ(state->currentProjectURL(), std::nullopt);

    // A cancelled panel does nothing at all.
    bridge().openProject.run();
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
    saveAs(project);
    ASSERT_TRUE(dialogs->alerts.empty());
    QFile::remove(logo.toLocalFile());
    QFile::remove(video);

    bridge().reset.run();
    std::vector<std::pair<qint64, bool>> seen; // the step and whether a video is set, at each notice
    dialogs->onAlert
        = [&](const ScriptedDialogs::Alert&) { seen.emplace_back(state->step(), state->videoURL().has_value()); };
    dialogs->panelAnswers.push_back(project);
    bridge().openProject.run();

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
    EXPECT_EQ(state->matchConfig(), match(logo));
    EXPECT_EQ(state->markers().size(), 1u);
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(project));
    settle();
    EXPECT_EQ(content->currentStepView()->objectName(), QStringLiteral("VideoImportView"));
}

TEST_F(ProjectTest, StepAfterOpeningFollowsTheDocumentAndTheVideo)
{
    const QString video = path(QStringLiteral("present.mp4"));
    write(video, "mp4");
    const struct {
        const char* name;
        bool withTemplate;
        bool withConfig;
        std::optional<QString> video;
        qint64 step;
        bool notice;
    } rows[] = {
        { "complete", true, true, video, 4, false },
        { "video gone, no configuration", true, false, path(QStringLiteral("gone.mp4")), 3, true },
        { "no video path", true, true, std::nullopt, 3, false },
        { "no video path, no configuration", true, false, std::nullopt, 2, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bridge().reset.run();
        state->setSelectedTemplate(row.withTemplate ? std::optional(TemplateID::classic) : std::nullopt);
        state->setMatchConfig(row.withConfig ? std::optional(match()) : std::nullopt);
        state->setVideoURL(row.video ? std::optional(QUrl::fromLocalFile(*row.video)) : std::nullopt);
        const QString project = path(QString::fromUtf8(row.name) + QStringLiteral(".tvp"));
        saveAs(project);
        bridge().reset.run();
        dialogs->alerts.clear();

        dialogs->panelAnswers.push_back(project);
        bridge().openProject.run();
        EXPECT_EQ(state->step(), row.step);
        EXPECT_EQ(dialogs->alerts.size(), row.notice ? 1u : 0u);
    }
}

TEST_F(ProjectTest, SaveAsksForAFileOnlyWhenItHasNone)
{
    state->setSelectedTemplate(TemplateID::retro);
    const QString first = path(QStringLiteral("first.tvp"));
    dialogs->panelAnswers.push_back(first);
    bridge().saveProject.run();

    ASSERT_EQ(dialogs->panels.size(), 1u);
    const Dialogs::FilePanel& panel = dialogs->panels[0].panel;
    EXPECT_EQ(dialogs->panels[0].kind, ScriptedDialogs::PanelKind::save);
    EXPECT_EQ(panel.title, QStringLiteral("Save Tallyvantage Project"));
    EXPECT_EQ(panel.defaultName, QStringLiteral("project.tvp"));
    EXPECT_EQ(panel.defaultSuffix, QStringLiteral("tvp"));
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(first));
    EXPECT_EQ(ProjectFile::load(QUrl::fromLocalFile(first)).selectedTemplate, TemplateID::retro);

    // Saved again in place, without a panel.
    state->setSelectedTemplate(TemplateID::dark);
    bridge().saveProject.run();
    EXPECT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(ProjectFile::load(QUrl::fromLocalFile(first)).selectedTemplate, TemplateID::dark);

    // "Save Project As…" always asks; cancelled, nothing changes.
    bridge().saveProjectAs.run();
    EXPECT_EQ(dialogs->panels.size(), 2u);
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(first));
    EXPECT_TRUE(dialogs->alerts.empty());
}

// A failed write is reported; the chosen file still becomes the project's, so the next
// "Save Project" tries it again without a panel.
TEST_F(ProjectTest, FailedSaveAlertsAndKeepsTheChosenFile)
{
    const QString unwritable = path(QStringLiteral("missing-folder/match.tvp"));
    dialogs->panelAnswers.push_back(unwritable);
    bridge().saveProjectAs.run();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].style, Dialogs::AlertStyle::critical);
    EXPECT_EQ(dialogs->alerts[0].title, QStringLiteral("Could not save project"));
    EXPECT_FALSE(dialogs->alerts[0].message.isEmpty());
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(unwritable));

    bridge().saveProject.run();
    EXPECT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(dialogs->alerts.size(), 2u);
}

// ---- Sample CSV --------------------------------------------------------------------------

TEST_F(ProjectTest, SampleCSVIsTheExactSampleAndReplacesAnExistingFile)
{
    const QString file = path(QStringLiteral("tallyvantage_sample.csv"));
    write(file, QByteArray(4000, 'z'));
    dialogs->panelAnswers.push_back(file);
    bridge().downloadSampleCSV.run();

    ASSERT_EQ(dialogs->panels.size(), 1u);
    const Dialogs::FilePanel& panel = dialogs->panels[0].panel;
    EXPECT_EQ(panel.title, QStringLiteral("Save Sample CSV"));
    EXPECT_EQ(panel.defaultName, QStringLiteral("tallyvantage_sample.csv"));
    EXPECT_EQ(panel.nameFilters, QStringList { QStringLiteral("CSV (*.csv)") });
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
    ASSERT_EQ(markers.size(), 5u);
    EXPECT_EQ(markers[1].label, QStringLiteral("Game Halvecki"));
    EXPECT_EQ(markers[4].startTime, 60);
    const auto* last = std::get_if<ScoreState>(&markers[4].score);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->currentGame, (GameScore { GamePoint::forty, GamePoint::zero }));
    EXPECT_EQ(last->sets.size(), 3u);

    dialogs->panelAnswers.push_back(path(QStringLiteral("missing-folder/sample.csv")));
    bridge().downloadSampleCSV.run();
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].style, Dialogs::AlertStyle::critical);
    EXPECT_EQ(dialogs->alerts[0].title, QStringLiteral("Could not save CSV"));
    EXPECT_FALSE(dialogs->alerts[0].message.isEmpty());
}

} // namespace
