/*
 * Tests for the main window's content view, driven through the ShellTest fixture: each test starts
 * with launch(), then changes the shared state or runs a command and calls settle() before
 * checking what the view shows. The state's step decides which single screen fills the view.
 * Commands reach the window through the process-wide CommandBridge, and sheets, alerts and file
 * panels are checked through the fixture's dialogs record. Crash-consent tests install a fresh
 * MemorySettings each round, so the settings each launch sees are known.
 */
#include "KeyPress.h"
#include "ShellFixture.h"

#include "Commands/CommandBridge.h"
#include "Help/HelpView.h"
#include "Models/Persistence.h"
#include "Preferences/PreferencesView.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Tests run commands through this same shared bridge, so a run here acts on the window that
// launch() built.
CommandBridge& bridge()
{
    return CommandBridge::shared();
}

// ---- Routing -----------------------------------------------------------------------------

class ContentViewTest : public ShellTest { };

// Steps 1 to 4 each map to a named screen. The out-of-range steps 5 and -1 get a label that echoes
// the step, and step 0 returns the loop to the sport picker it started on.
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
    // A QPointer nulls itself when its widget is deleted, which is how each pass checks that the
    // screen it replaced was destroyed after settle().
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
        // Each screen must fill the content view exactly, not just be a child of it.
        EXPECT_EQ(view->geometry(), content->rect());
        if (row.text) {
            // Only fallback rows carry text, so the cast to QLabel is only relied on for them.
            EXPECT_EQ(qobject_cast<QLabel*>(view)->text(), QLatin1String(row.text));
        }
        // One screen at a time: the one it replaced is gone.
        EXPECT_TRUE(previous.isNull());
        previous = view;
    }
}

TEST_F(ContentViewTest, ScreensAreTakenDownWhileTheStateStillExists)
{
    launch();
    state->setStep(4);
    settle();
    // The editor is current and the sport picker waits for its deferred deletion; both
    // read the state as they go.
    state->setStep(1);
    qint64 stepsSeen = 0;
    for (QWidget* screen : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QObject::connect(screen, &QObject::destroyed, [this, &stepsSeen] { stepsSeen += state->step() == 1; });
    // Counted before the reset, because the children are gone after it.
    const auto screens = content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    window.reset();
    EXPECT_EQ(stepsSeen, qint64(screens));
    // The reset destroyed the window and what it held, so these pointers are cleared rather than
    // left dangling.
    content = nullptr;
    state = nullptr;
}

TEST_F(ContentViewTest, WindowSizes)
{
    launch();
    EXPECT_EQ(content->size(), QSize(900, 640));
    window->resize(300, 200);
    settle();
    // Asking for 300×200 must still leave the view at least 760×560.
    EXPECT_GE(content->width(), 760);
    EXPECT_GE(content->height(), 560);
}

// A saved session comes back at the sport step, before the first screen is built.
TEST_F(ContentViewTest, RestoresTheSavedSessionAtTheSportStep)
{
    {
        // Built and saved in its own scope before launch(), so everything the checks below see
        // must come back through Persistence.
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
    // Rows cover a click and a key press on the focused button for both answers. "No thanks" with
    // Return must store false, so the key acts on the focused button. The null row quits without
    // answering and must store nothing.
    const struct {
        const char* button; // none: the application quits with the question open
        int key; // 0: clicked; else the key pressed on it with the focus
        std::optional<bool> stored;
    } rows[] = { { "Enable", 0, true }, { "No thanks", 0, false }, { "No thanks", Qt::Key_Return, false },
        { "Enable", Qt::Key_Enter, true }, { nullptr, 0, std::nullopt } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button ? row.button : "quit");
        SCOPED_TRACE(row.key);
        // A fresh store each round, or the previous round's crashConsentAsked would stop the
        // question from being shown.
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
        // No answer is stored until a button is used.
        EXPECT_FALSE(settings->value(QStringLiteral("crashReportingEnabled")).isValid());
        if (row.button) {
            QPushButton* button = nullptr;
            for (QAbstractButton* b : dialog->buttons())
                if (b->text() == QLatin1String(row.button))
                    button = qobject_cast<QPushButton*>(b);
            ASSERT_NE(button, nullptr);
            if (row.key) {
                button->setFocus();
                pressKey(button, Qt::Key(row.key));
            } else {
                QTest::mouseClick(button, Qt::LeftButton);
            }
            settle();
            EXPECT_EQ(content->crashConsentDialog(), nullptr);
        }
        closeWindow();
        const QVariant stored = settings->value(QStringLiteral("crashReportingEnabled"));
        // A stored value exists exactly when the row expects one.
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
    // Step 7 is out of range, so the root commands must also work on the fallback screen. Each
    // pass sets a non-default sport and a marker, so New Session has something to clear.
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
        // After a reset the sport is tennis whatever was chosen before.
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

// The help sheet is titled in the state's language and is window-modal. Running the help or
// preferences command again while it is open leaves it in place, and the view keeps a single
// QDialog.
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
    // The dialogs fixture records each panel the window opens, so this also proves the button
    // opened exactly one.
    ASSERT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(dialogs->panels[0].panel.title, QStringLiteral("Save Sample CSV"));
    EXPECT_TRUE(help->isVisible());
}

// ---- File commands -----------------------------------------------------------------------

// The file commands run the window's document flows over its state and dialogs, and the
// window follows the state they leave.
TEST_F(ContentViewTest, FileCommandsRunTheDocumentFlowsOfTheWindow)
{
    // Save As takes its path from the queued panel answer. Once the video is deleted, reopening
    // the project must stop at step 3 with one "Video file not found" alert.
    launch();
    const QString video = path(QStringLiteral("match.mp4"));
    write(video, "mp4");
    state->setSelectedTemplate(TemplateID::classic);
    state->setMatchConfig(match());
    state->setVideoURL(QUrl::fromLocalFile(video));
    const QString project = path(QStringLiteral("match.tvp"));
    dialogs->panelAnswers.push_back(project);
    bridge().saveProjectAs.run();
    EXPECT_EQ(state->currentProjectURL(), QUrl::fromLocalFile(project));

    QFile::remove(video);
    bridge().reset.run();
    dialogs->panelAnswers.push_back(project);
    bridge().openProject.run();
    settle();
    EXPECT_EQ(state->step(), 3);
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].title, QStringLiteral("Video file not found"));
    EXPECT_EQ(content->currentStepView()->objectName(), QStringLiteral("VideoImportView"));

    // In place now, without a panel; the sample's panel opens beside the project.
    bridge().saveProject.run();
    bridge().downloadSampleCSV.run();
    // Three panels: the one for Save As, the one for Open Project, and the sample's. Save Project
    // adds none, and the sample's panel starts in the scratch folder.
    ASSERT_EQ(dialogs->panels.size(), 3u);
    EXPECT_EQ(dialogs->panels[2].panel.title, QStringLiteral("Save Sample CSV"));
    EXPECT_EQ(dialogs->panels[2].panel.startFolder, scratch.path());
}

} // namespace
