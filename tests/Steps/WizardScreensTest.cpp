// The wizard's screens in the real window, driven with keys and clicks as a person would.

#include "App/ShellFixture.h"
#include "Commands/CommandBridge.h"
#include "Media/MediaTestSupport.h"
#include "Models/Persistence.h"
#include "Models/StateFixtures.h"
#include "Steps/ElidedLabel.h"
#include "Steps/SelectableCard.h"
#include "Steps/Step0_SportPicker/SportPickerView.h"
#include "Steps/Step1_TemplatePicker/TemplatePickerView.h"
#include "Steps/Step1_TemplatePicker/TemplatePreviewCard.h"
#include "Steps/Step2_MatchConfig/MatchConfigView.h"
#include "Steps/Step3_VideoImport/DropZone.h"
#include "Steps/Step3_VideoImport/VideoImportView.h"
#include "Steps/StepIndicator.h"
#include "Steps/WizardFrame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

namespace {

using StateFixtures::kSessionKey;
const QKeySequence kGoOn(Qt::CTRL | Qt::Key_Return);
const QKeySequence kGoBack(Qt::CTRL | Qt::Key_BracketLeft);

class WizardTest : public ShellTest {
protected:
    // Launches the window on the first call only and waits until it is active, so that later keys
    // reach it. Each call then sets the step directly on the shared state, without any button, and
    // settles before callers look up the shown screen.
    void open(qint64 step)
    {
        if (!window) {
            launch();
            window->activateWindow();
            // A gtest ASSERT inside a void helper returns only from the helper. The test goes on,
            // so a window that never becomes active shows up as later failures too.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kHangMs));
        }
        state->setStep(step);
        settle();
    }

    // Casts the step view currently shown to the screen type asked for. The result is null when
    // another step is shown, which is why the tests assert non-null before using it.
    template <typename Screen> Screen* screen() const { return qobject_cast<Screen*>(content->currentStepView()); }

    void press(const QKeySequence& keys)
    {
        // Sent to the window rather than to a focused widget, so the shortcuts are resolved the
        // way they would be for a person pressing them anywhere in the window.
        QTest::keySequence(window.get(), keys);
        settle();
    }

    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        // Clicks the centre of the widget's own rect, then settles so the click's effects on state
        // and views are done before the next check.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    // Whether the action saved the session: the stored snapshot is removed first. Saves are
    // written on a worker: each side waits for those asked for before.
    template <typename F> bool saves(F&& action)
    {
        // The first flush waits for saves queued before the action. Without it, an earlier write
        // could land after the removal and be counted as a save made by the action.
        Persistence::flush();
        settings->remove(kSessionKey);
        action();
        // The second flush waits for any save the action queued, before the key is read.
        Persistence::flush();
        // Valid only if a snapshot was written under kSessionKey after the removal above.
        return settings->value(kSessionKey).isValid();
    }

    QString clip(const QString& name)
    {
        // A real clip that the import step can read. The journey test later expects its metadata
        // back as 320 by 240 and 1.5 seconds.
        return MediaTestSupport::makeTestClip(path(name), QStringLiteral("320x240"), 1.5, 10, false);
    }

    void waitForVideo(const QString& file)
    {
        // Polls until the state's video URL is this file; a timeout fails through ASSERT and
        // returns from the helper only.
        ASSERT_TRUE(waitFor([&] { return state->videoURL() == QUrl::fromLocalFile(file); }));
        settle();
    }

    // A doubles match with flags and a logo, a template and a video, as far as step 3.
    void fillTheWizard()
    {
        // The logo is a real 64 by 32 image on disk, so the match form can read it and show a
        // thumbnail of the same two to one shape.
        const QString logo = path(QStringLiteral("logo.png"));
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(logo));
        MatchConfig config = match(QUrl::fromLocalFile(logo));
        config.format = MatchFormat::doubles;
        config.team1.player2 = QStringLiteral("Pirel");
        config.team2.player2 = QStringLiteral("Temaroz");
        config.team1.flag1 = QStringLiteral("FR");
        state->setSelectedSport(SportID::tennis);
        state->setSelectedTemplate(TemplateID::dark);
        state->setMatchConfig(config);
        const QString video = path(QStringLiteral("video.mp4"));
        // The video file holds plain text, and its URL and duration are set on the state directly.
        // Nothing reads its metadata, so 90 is taken as given.
        write(video, "video");
        state->setVideoURL(QUrl::fromLocalFile(video));
        state->setVideoDuration(90);
    }
};

// A new user goes from the sport to the editor with the mouse, the keyboard and the file
// panel, and the state follows each step.
TEST_F(WizardTest, JourneyFromTheSportToTheEditor)
{
    // The clip is made before the window opens, ready for the file panel answer queued at step 3.
    const QString video = clip(QStringLiteral("match.mp4"));
    open(0);

    auto* sports = screen<SportPickerView>();
    ASSERT_NE(sports, nullptr);
    // With a fresh state, tennis is the chosen sport.
    EXPECT_TRUE(sports->card(SportID::tennis)->isChecked());
    // Choosing a sport saves the session at once.
    EXPECT_TRUE(saves([&] { click(sports->card(SportID::padel)); }));
    EXPECT_EQ(state->selectedSport(), SportID::padel);
    EXPECT_TRUE(sports->card(SportID::padel)->isChecked());
    EXPECT_FALSE(sports->card(SportID::tennis)->isChecked());
    // Going on from the sport step saves, unlike going on from the template step below.
    EXPECT_TRUE(saves([&] { press(kGoOn); }));
    EXPECT_EQ(state->step(), 1);

    auto* templates = screen<TemplatePickerView>();
    ASSERT_NE(templates, nullptr);
    // Padel offers 10 templates, and the second card is the dark one.
    ASSERT_EQ(templates->cards().size(), 10u);
    TemplatePreviewCard* dark = templates->cards()[1];
    EXPECT_EQ(dark->templateID(), TemplateID::dark);
    EXPECT_TRUE(saves([&] { click(dark); }));
    EXPECT_EQ(state->selectedTemplate(), TemplateID::dark);
    // The click on the card has already saved, and going on from step 1 saves nothing more.
    EXPECT_FALSE(saves([&] { press(kGoOn); }));
    EXPECT_EQ(state->step(), 2);

    auto* form = screen<MatchConfigView>();
    ASSERT_NE(form, nullptr);
    click(form->formatSegment(MatchFormat::doubles));
    click(form->setCountSegment(5));
    // Spaces and lower case are typed on purpose. The stored config below holds them trimmed and
    // upper-cased, so "  Halvecki " becomes "Halvecki", " fr " becomes "FR" and "usa" becomes
    // "USA".
    QTest::keyClicks(form->nameField(0), QStringLiteral("  Halvecki "));
    QTest::keyClicks(form->partnerField(0), QStringLiteral("Vordun"));
    QTest::keyClicks(form->flagField(0), QStringLiteral(" fr "));
    QTest::keyClicks(form->nameField(1), QStringLiteral("Temaroz"));
    // In doubles, the second team's partner is still empty here, so the form is not complete and
    // Continue stays disabled.
    EXPECT_FALSE(form->continueButton()->isEnabled());
    QTest::keyClicks(form->partnerField(1), QStringLiteral("Pirel"));
    QTest::keyClicks(form->partnerFlagField(1), QStringLiteral("usa"));
    EXPECT_TRUE(form->continueButton()->isEnabled());
    EXPECT_TRUE(saves([&] { press(kGoOn); }));
    EXPECT_EQ(state->step(), 3);
    ASSERT_TRUE(state->matchConfig());
    EXPECT_EQ(state->matchConfig()->sport, SportID::padel);
    EXPECT_EQ(state->matchConfig()->format, MatchFormat::doubles);
    EXPECT_EQ(state->matchConfig()->numberOfSets, 5);
    // Team 1 got a flag only on its first player, and team 2 only on its partner. The missing
    // flags are nullopt, not empty strings.
    EXPECT_EQ(state->matchConfig()->team1,
        (TeamConfig { QStringLiteral("Halvecki"), QStringLiteral("Vordun"), QStringLiteral("FR"), std::nullopt }));
    EXPECT_EQ(state->matchConfig()->team2,
        (TeamConfig { QStringLiteral("Temaroz"), QStringLiteral("Pirel"), std::nullopt, QStringLiteral("USA") }));

    auto* import = screen<VideoImportView>();
    ASSERT_NE(import, nullptr);
    // Without a video, the step 3 button that opens the editor stays disabled.
    EXPECT_FALSE(import->openEditorButton()->isEnabled());
    // A queued answer for the file panel that a click on the drop zone opens; each panel shown is
    // recorded in dialogs->panels.
    dialogs->panelAnswers.push_back(video);
    click(import->dropZone());
    ASSERT_EQ(dialogs->panels.size(), 1u);
    EXPECT_EQ(dialogs->panels[0].panel.title, QStringLiteral("Select a video file"));
    EXPECT_TRUE(dialogs->panels[0].panel.nameFilters.join(' ').contains(QStringLiteral("*.m4v")));
    waitForVideo(video);
    // These values come from reading the clip made by clip(), not from the state being set.
    EXPECT_EQ(state->videoDuration(), 1.5);
    EXPECT_EQ(state->videoWidth(), 320);
    EXPECT_EQ(state->videoHeight(), 240);
    EXPECT_TRUE(import->dropZone()->hasVideo());
    EXPECT_TRUE(import->openEditorButton()->isEnabled());
    press(kGoOn);
    EXPECT_EQ(state->step(), 4);
    EXPECT_EQ(content->currentStepView()->objectName(), QStringLiteral("EditorView"));

    // Reached by the keyboard, the editor takes the keys at once: "m" adds a marker.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Focus sits on the editor view itself, so a plain key press reaches its handlers without a
    // click first.
    EXPECT_EQ(focus, content->currentStepView());
    QTest::keyClick(focus, Qt::Key_M);
    EXPECT_EQ(state->markers().size(), 1u);
}

// Each control is named by its visible text (a field by its caption, an icon button by its
// tooltip), can be reached with Tab, and a card chooses on Space or Return.
TEST_F(WizardTest, EveryControlIsNamedAndReachableByKeyboard)
{
    // The window is launched at step 0 before fillTheWizard sets the state. Steps 0 to 3 then all
    // have content to show.
    open(0);
    fillTheWizard();
    for (const qint64 step : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(step);
        open(step);
        settle();
        int controls = 0;
        for (QWidget* widget : content->currentStepView()->findChildren<QWidget*>()) {
            // Only buttons, line edits and combo boxes count as controls. Hidden or disabled ones
            // are skipped below.
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
                || qobject_cast<QComboBox*>(widget);
            if (!control || !widget->isVisibleTo(window.get()) || !widget->isEnabled())
                continue;
            ++controls;
            SCOPED_TRACE(widget->metaObject()->className());
            const QString name = accessibleName(widget);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus) << name.toStdString();
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                EXPECT_EQ(name, button->text());
            }
            if (auto* card = qobject_cast<SelectableCard*>(widget)) {
                EXPECT_EQ(name, card->title());
            }
            // Only tool buttons with a tooltip are checked here. A tool button with no tooltip
            // need only have some non-empty name.
            if (auto* tool = qobject_cast<QToolButton*>(widget); tool && !tool->toolTip().isEmpty()) {
                EXPECT_EQ(name, tool->toolTip());
            }
        }
        // Each of the four steps must show at least four controls that pass these checks, so an
        // empty scan cannot pass by accident.
        EXPECT_GE(controls, 4);
    }

    open(2);
    auto* form = screen<MatchConfigView>();
    EXPECT_EQ(accessibleName(form->nameField(0)), QStringLiteral("Player 1"));
    EXPECT_EQ(accessibleName(form->partnerFlagField(1)), QStringLiteral("Player 2 Flag (e.g. FR, US)"));
    open(1);
    EXPECT_EQ(
        accessibleName(screen<TemplatePickerView>()->stepIndicator()->resetButton()), QStringLiteral("Start over"));
    // A menu's name is the language it shows (on Linux a combo box is named by its text);
    // the fixed tooltip names the control and describes it.
    QComboBox* languages = screen<TemplatePickerView>()->stepIndicator()->languageMenu();
    EXPECT_EQ(accessibleName(languages), QStringLiteral("English"));
    EXPECT_EQ(languages->accessibleName(), QStringLiteral("Language / Langue / Idioma"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(languages)->text(QAccessible::Description),
        QStringLiteral("Language / Langue / Idioma"));

    // Tab goes through the content, then the footer from its start to its end.
    state->setSelectedSport(SportID::squash);
    open(0);
    open(1);
    auto* picker = screen<TemplatePickerView>();
    picker->cards()[0]->setFocus(Qt::TabFocusReason);
    QStringList order;
    // At most nine Tab presses are made, and the loop stops if focus leaves every widget. An
    // endless focus cycle cannot hang the test.
    for (int i = 0; i < 9 && QApplication::focusWidget(); ++i) {
        order << accessibleName(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(
        order.join(QLatin1Char(',')).toStdString(), "Court,Dark Pro,Neon,Minimal,Back,0,Start over,English,Continue");

    // The cards answer Space and Return.
    open(0);
    auto* sports = screen<SportPickerView>();
    sports->card(SportID::squash)->setFocus(Qt::TabFocusReason);
    // Space on a focused card chooses it, just as a click does.
    QTest::keyClick(sports->card(SportID::squash), Qt::Key_Space);
    EXPECT_EQ(state->selectedSport(), SportID::squash);
    sports->card(SportID::badminton)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sports->card(SportID::badminton), Qt::Key_Return);
    EXPECT_EQ(state->selectedSport(), SportID::badminton);
    EXPECT_EQ(accessibleName(sports->card(SportID::badminton)), QStringLiteral("Badminton"));
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(sports->card(SportID::badminton));
    EXPECT_EQ(card->role(), QAccessible::Button);
    EXPECT_TRUE(card->state().checked);
    QAccessibleInterface* squash = QAccessible::queryAccessibleInterface(sports->card(SportID::squash));
    EXPECT_FALSE(squash->state().checked);
    // Assistive technology presses a card through its action.
    squash->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(state->selectedSport(), SportID::squash);
    open(1);
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(screen<TemplatePickerView>()->cards()[0]);
    EXPECT_EQ(preview->role(), QAccessible::Button);
    EXPECT_EQ(preview->text(QAccessible::Name), QStringLiteral("Court"));
}

// Ctrl+Return goes on while the step is complete, Ctrl+[ goes back; a disabled button does
// not answer its shortcut, and going back saves nothing.
TEST_F(WizardTest, ShortcutsGoOnWhenCompleteAndBackAlways)
{
    // Clearing the template leaves step 1 incomplete, so its hint shows and the go-on shortcut
    // must do nothing.
    open(1);
    state->setSelectedTemplate(std::nullopt);
    settle();
    EXPECT_TRUE(screen<TemplatePickerView>()->hint()->isVisible());
    press(kGoOn);
    EXPECT_EQ(state->step(), 1);
    // Going back by shortcut writes no snapshot.
    EXPECT_FALSE(saves([&] { press(kGoBack); }));
    EXPECT_EQ(state->step(), 0);

    // Step 2 is opened with no stored match config, so the form is incomplete. Its hint shows and
    // the shortcut is ignored.
    open(2);
    press(kGoOn);
    EXPECT_EQ(state->step(), 2);
    EXPECT_TRUE(screen<MatchConfigView>()->hint()->isVisible());
    EXPECT_FALSE(saves([&] { press(kGoBack); }));
    EXPECT_EQ(state->step(), 1);

    // Without a video, step 3 stays put on the go-on shortcut, while going back still works.
    open(3);
    press(kGoOn);
    EXPECT_EQ(state->step(), 3);
    press(kGoBack);
    EXPECT_EQ(state->step(), 2);

    // The sport step goes on whatever is chosen.
    open(0);
    press(kGoOn);
    EXPECT_EQ(state->step(), 1);
}

TEST_F(WizardTest, StepIndicatorGoesBackStartsOverAndSwitchesLanguage)
{
    open(0);
    fillTheWizard();
    state->setLanguage(Language::fr);
    // The wizard is filled and then opened at step 3 with French as the language, so the reset
    // dialog below must use the French texts.
    open(3);
    StepIndicator* indicator = screen<VideoImportView>()->findChild<StepIndicator*>();
    ASSERT_NE(indicator, nullptr);
    // Only the circles of earlier steps, 0 to 2, are enabled. The current step 3 and the later
    // step 4 are not.
    for (qint64 step = 0; step < 5; ++step)
        EXPECT_EQ(indicator->circleButton(step)->isEnabled(), step < 3) << step;

    // Clicking the current or a later step does nothing; an earlier one goes back, keeping
    // everything and saving nothing.
    click(indicator->circleButton(3));
    click(indicator->circleButton(4));
    EXPECT_EQ(state->step(), 3);
    const std::optional<MatchConfig> config = state->matchConfig();
    // Jumping back by a circle keeps the template, config and video, and saves nothing.
    EXPECT_FALSE(saves([&] { click(indicator->circleButton(0)); }));
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(state->selectedTemplate(), TemplateID::dark);
    EXPECT_EQ(state->matchConfig(), config);
    EXPECT_TRUE(state->videoURL());

    // Start over: asked first, in the interface language; cancelled, nothing changes.
    open(2);
    indicator = screen<MatchConfigView>()->findChild<StepIndicator*>();
    // Each queued answer replies to one confirmation dialog; false cancels it.
    dialogs->confirmAnswers = { false };
    click(indicator->resetButton());
    ASSERT_EQ(dialogs->confirmations.size(), 1u);
    EXPECT_EQ(dialogs->confirmations[0],
        (Dialogs::Confirmation { L10n::t(Language::fr, L10nKey::resetDialogTitle),
            L10n::t(Language::fr, L10nKey::resetDialogMessage), L10n::t(Language::fr, L10nKey::resetConfirm),
            L10n::t(Language::fr, L10nKey::cancel) }));
    EXPECT_EQ(state->step(), 2);
    EXPECT_EQ(state->matchConfig(), config);
    dialogs->confirmAnswers = { true };
    click(indicator->resetButton());
    // Confirming clears the sport's template, the match and the video and returns to step 0, while
    // the interface language is kept.
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(state->selectedTemplate(), std::nullopt);
    EXPECT_EQ(state->matchConfig(), std::nullopt);
    EXPECT_EQ(state->videoURL(), std::nullopt);
    EXPECT_EQ(state->language(), Language::fr);
    EXPECT_EQ(content->currentStepView()->objectName(), QStringLiteral("SportPickerView"));

    // The language menu changes every text at once and is saved only with the next save.
    open(1);
    indicator = screen<TemplatePickerView>()->stepIndicator();
    EXPECT_EQ(indicator->languageMenu()->currentText(), QStringLiteral("Français"));
    EXPECT_FALSE(saves([&] {
        indicator->languageMenu()->setFocus();
        // On this step the menu is a combo box. Down moves from Français to the next item,
        // Español, following the order English, Français, Español.
        QTest::keyClick(indicator->languageMenu(), Qt::Key_Down);
        settle();
    }));
    // The language changes in the state and in every text at once, even though saves() above found
    // no snapshot written.
    EXPECT_EQ(state->language(), Language::es);
    EXPECT_EQ(screen<TemplatePickerView>()->continueButton()->text(), L10n::t(Language::es, L10nKey::continueBtn));
    EXPECT_EQ(screen<TemplatePickerView>()->hint()->text(), L10n::t(Language::es, L10nKey::selectTemplateToContinue));
}

TEST_F(WizardTest, SportChoiceKeepsOnlyAnOfferedTemplateAndLanguageChoiceSaves)
{
    open(0);
    // Dark is offered for padel, so choosing padel keeps it. Volleyball does not offer it, so
    // choosing volleyball clears the template.
    state->setSelectedTemplate(TemplateID::dark);
    auto* sports = screen<SportPickerView>();
    EXPECT_EQ(sports->card(SportID::tennis)->subtitle(), QStringLiteral("Singles & Doubles · 10 templates"));
    click(sports->card(SportID::padel));
    EXPECT_EQ(state->selectedTemplate(), TemplateID::dark);
    EXPECT_TRUE(saves([&] { click(sports->card(SportID::volleyball)); }));
    EXPECT_EQ(state->selectedTemplate(), std::nullopt);
    // Clicking the sport that is already chosen still writes a snapshot.
    EXPECT_TRUE(saves([&] { click(sports->card(SportID::volleyball)); }));

    // On step 0 the language control is a button with a QMenu child, not the combo box of the
    // other steps.
    auto* menu = sports->languageMenu()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(
        items.join(QLatin1Char(',')), QString::fromUtf8("English,Français,Español,Italiano,Deutsch,Svenska,Português"));
    // The second action is Français, following the listed order. Unlike the combo box on step 1,
    // choosing here saves.
    EXPECT_TRUE(saves([&] { menu->actions()[1]->trigger(); }));
    EXPECT_EQ(state->language(), Language::fr);
    EXPECT_EQ(sports->languageMenu()->text(), QStringLiteral("Français"));
    EXPECT_EQ(sports->findChild<WizardFrame*>()->titleLabel()->text(), L10n::t(Language::fr, L10nKey::chooseSport));
    // Card subtitles are translated too: "Singles & Doubles" reads "Simple & Double" in French.
    EXPECT_EQ(sports->card(SportID::padel)->subtitle(), QStringLiteral("Simple & Double · 10 templates"));
}

TEST_F(WizardTest, TemplatePickerOffersTheSportsTemplates)
{
    open(0);
    // The sport is set on the state, then step 0 and then step 1 are opened, so the picker is
    // shown for squash.
    state->setSelectedSport(SportID::squash);
    open(0);
    open(1);
    auto* picker = screen<TemplatePickerView>();
    // Squash offers four templates, starting with squashCourt. None is chosen yet, so Continue is
    // disabled.
    ASSERT_EQ(picker->cards().size(), 4u);
    EXPECT_EQ(picker->cards()[0]->templateID(), TemplateID::squashCourt);
    EXPECT_FALSE(picker->continueButton()->isEnabled());
    click(picker->cards()[2]);
    EXPECT_TRUE(picker->cards()[2]->isChecked());
    EXPECT_FALSE(picker->hint()->isVisible());
    // Clicking the already chosen card again still saves.
    EXPECT_TRUE(saves([&] { click(picker->cards()[2]); }));

    // A template the sport is not offered, from a document written elsewhere: no card is
    // marked, yet it counts as chosen.
    state->setSelectedTemplate(TemplateID::classic);
    open(0);
    open(1);
    picker = screen<TemplatePickerView>();
    for (TemplatePreviewCard* card : picker->cards())
        EXPECT_FALSE(card->isChecked());
    EXPECT_FALSE(picker->hint()->isVisible());
    EXPECT_TRUE(picker->continueButton()->isEnabled());
}

TEST_F(WizardTest, MatchFormStartsFromTheStoredConfigurationAndKeepsTypingToItself)
{
    open(0);
    fillTheWizard();
    // Volleyball is chosen after the doubles config was stored. The form offers no format and only
    // 3 or 5 sets, and going on later stores singles and drops team 1's partner.
    state->setSelectedSport(SportID::volleyball);
    open(2);
    auto* form = screen<MatchConfigView>();
    // Volleyball: no format picker, 3 and 5 sets, the stored names and logo.
    EXPECT_EQ(form->formatSegment(MatchFormat::doubles), nullptr);
    EXPECT_EQ(form->setCountSegment(1), nullptr);
    EXPECT_TRUE(form->setCountSegment(3)->isChecked());
    EXPECT_EQ(form->setCountSegment(5)->text(), QStringLiteral("5 Sets"));
    EXPECT_EQ(form->nameField(0)->text(), QStringLiteral("Halvecki"));
    EXPECT_EQ(form->flagField(0)->text(), QStringLiteral("FR"));
    EXPECT_FALSE(form->partnerField(0)->isVisibleTo(form));
    EXPECT_EQ(form->logoName()->text(), QStringLiteral("logo.png"));
    EXPECT_EQ(form->logoButton()->text(), QStringLiteral("Change…"));
    // The thumbnail is read on a worker, once, at the size it is shown in device pixels.
    const int side = int(MatchConfigView::kThumbnailSide * form->devicePixelRatioF());
    ASSERT_TRUE(waitFor([&] { return !form->logoThumbnail().isNull(); }));
    EXPECT_EQ(form->logoThumbnail().size(), QSize(side, side / 2));

    // Typing, then Back: nothing reaches the state.
    const std::optional<MatchConfig> stored = state->matchConfig();
    form->nameField(0)->clear();
    QTest::keyClicks(form->nameField(0), QStringLiteral("Someone else"));
    // Typed edits live only in the form. Back discards them and saves nothing, and reopening step
    // 2 reloads the stored name.
    EXPECT_FALSE(saves([&] { click(form->backButton()); }));
    EXPECT_EQ(state->matchConfig(), stored);
    open(2);
    form = screen<MatchConfigView>();
    EXPECT_EQ(form->nameField(0)->text(), QStringLiteral("Halvecki"));

    // Remove, then choose another logo in the panel.
    click(form->removeLogoButton());
    EXPECT_EQ(form->logoName()->text(), QStringLiteral("No logo selected"));
    EXPECT_EQ(form->logoButton()->text(), QStringLiteral("Choose logo…"));
    EXPECT_FALSE(form->removeLogoButton()->isVisible());
    EXPECT_TRUE(form->logoThumbnail().isNull());
    // Three picks in a row: the last one's picture is shown, whatever the others take.
    const QString other = path(QStringLiteral("a rather long name for a club logo file.jpg"));
    // Three pictures of 900 by 300, 500 by 500 and 300 by 600 are picked in turn. Only the last,
    // half as wide as it is high, must give the final thumbnail of side/2 by side.
    const std::vector<std::pair<QString, QSize>> picks { { path(QStringLiteral("wide.png")), QSize(900, 300) },
        { path(QStringLiteral("square.png")), QSize(500, 500) }, { other, QSize(300, 600) } };
    for (const auto& [file, size] : picks) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(file));
        dialogs->panelAnswers.push_back(file);
        click(form->logoButton());
    }
    ASSERT_EQ(dialogs->panels.size(), 3u);
    // The logo panel has no title, unlike the video panel of step 3, and it filters on image types
    // such as *.png.
    EXPECT_EQ(dialogs->panels[0].panel.title, QString());
    EXPECT_TRUE(dialogs->panels[0].panel.nameFilters.join(' ').contains(QStringLiteral("*.png")));
    // The label's text holds the whole long file name.
    EXPECT_EQ(form->logoName()->text(), QFileInfo(other).fileName());
    ASSERT_TRUE(waitFor([&] { return !form->logoThumbnail().isNull(); }));
    EXPECT_EQ(form->logoThumbnail().size(), QSize(side / 2, side));
    press(kGoOn);
    ASSERT_TRUE(state->matchConfig());
    EXPECT_EQ(state->matchConfig()->logoURL, QUrl::fromLocalFile(other));
    EXPECT_EQ(state->matchConfig()->format, MatchFormat::singles);
    EXPECT_EQ(state->matchConfig()->team1.player2, std::nullopt);
}

TEST_F(WizardTest, VideoImportByMenuAndDropWithItsFailures)
{
    const QString first = clip(QStringLiteral("first.mp4"));
    const QString second = clip(QStringLiteral("second.mov"));
    const QString notes = path(QStringLiteral("notes.txt"));
    write(notes, "not a video");
    open(3);
    auto* import = screen<VideoImportView>();

    // "Open Video…" opens the step's panel while it is shown.
    ASSERT_TRUE(CommandBridge::shared().openVideo.isInstalled());
    dialogs->panelAnswers.push_back(notes);
    // The text file is offered as a video, so reading its metadata fails and the error is shown
    // while no video is set.
    CommandBridge::shared().openVideo.run();
    ASSERT_TRUE(waitFor([&] { return !import->errorMessage().isEmpty(); }));
    EXPECT_EQ(
        import->errorMessage(), QStringLiteral("Could not read video metadata. This is not a video file it can read."));
    EXPECT_EQ(state->videoURL(), std::nullopt);
    // A cancelled panel leaves the failure shown.
    CommandBridge::shared().openVideo.run();
    EXPECT_EQ(dialogs->panels.size(), 2u);
    EXPECT_FALSE(import->errorMessage().isEmpty());
    // A video in a container that is not read: the failure names it.
    dialogs->panelAnswers.push_back(MediaTestSupport::makeCameraClip(path(QStringLiteral("clip.flv")), 0.4));
    CommandBridge::shared().openVideo.run();
    ASSERT_TRUE(waitFor([&] { return import->errorMessage().contains(QLatin1String("flv")); }));
    EXPECT_EQ(
        import->errorMessage(), QStringLiteral("Could not read video metadata. The flv container is not supported."));
    EXPECT_EQ(state->videoURL(), std::nullopt);
    // Recordings joined end to end: the failure names the cause, in the user's language.
    const QString joined = MediaTestSupport::joinFiles(path(QStringLiteral("joined.ts")),
        { MediaTestSupport::makeRecording(path(QStringLiteral("a.ts"))),
            MediaTestSupport::makeRecording(path(QStringLiteral("b.ts"))) });
    const struct {
        Language language;
        const char* says;
    } joinedRows[] = {
        { Language::en,
            "Could not read video metadata. Its timestamps start again partway through: it holds recordings joined end "
            "to end. Import each recording on its own." },
        { Language::de,
            "Die Video-Metadaten konnten nicht gelesen werden. Seine Zeitstempel beginnen mittendrin von vorn: Es "
            "enthält aneinandergehängte Aufnahmen. Importiere jede Aufnahme einzeln." },
    };
    // The same joined file is loaded once per language, and the failure text follows the language
    // set just before the load.
    for (const auto& row : joinedRows) {
        state->setLanguage(row.language);
        dialogs->panelAnswers.push_back(joined);
        CommandBridge::shared().openVideo.run();
        EXPECT_TRUE(import->errorMessage().isEmpty()); // until the new load ends
        // Waits for either outcome, so a load that wrongly succeeds ends the wait instead of
        // running into the timeout.
        ASSERT_TRUE(waitFor([&] { return !import->errorMessage().isEmpty() || state->videoURL(); }));
        EXPECT_EQ(import->errorMessage().toStdString(), row.says);
        EXPECT_EQ(state->videoURL(), std::nullopt);
    }
    state->setLanguage(Language::en);

    // A drop of three files loads the first, and its start clears the failure.
    QMimeData data;
    // Three local files are dropped. Only the first is loaded, and the start of that load clears
    // the error left by the last failure.
    data.setUrls({ QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(notes) });
    DropZone* zone = import->dropZone();
    const QPoint middle = zone->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    // Local file URLs are accepted on enter, and the zone shows it is being dragged over until the
    // drop.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(zone->isDragging());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &drop);
    EXPECT_FALSE(zone->isDragging());
    EXPECT_TRUE(import->errorMessage().isEmpty());
    waitForVideo(first);
    EXPECT_TRUE(zone->hasVideo());
    // The zone turns green, fading.
    EXPECT_TRUE(waitFor([&] { return zone->currentLook() == DropZone::look(true, false); }));

    // A drag of something that is no file is refused.
    QMimeData web;
    // A remote URL is not a local file, so the drag is refused at enter.
    web.setUrls({ QUrl(QStringLiteral("https://example.org/match.mp4")) });
    QDragEnterEvent refused(middle, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &refused);
    EXPECT_FALSE(refused.isAccepted());

    // A load still running when the step is left still lands; the command leaves with
    // the step.
    dialogs->panelAnswers.push_back(second);
    // The change button opens the panel and starts loading the second clip. Going back at once
    // leaves step 3 while the load runs.
    click(zone->changeButton());
    click(import->backButton());
    EXPECT_EQ(state->step(), 2);
    // Leaving step 3 uninstalls the menu command, yet the load already started still sets the
    // video on the state.
    EXPECT_FALSE(CommandBridge::shared().openVideo.isInstalled());
    waitForVideo(second);
}

} // namespace
