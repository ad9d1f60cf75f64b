/*
 * Tests the step-four editor screen through its widgets alone. SetUp fills the shared state, and
 * show() puts an EditorView into a Window that records every key the editor lets through. Each
 * test then drives the view by mouse clicks, key events, menu commands or hide() and checks the
 * results in `state`, the undo stack, the fake `player` and the shared CommandBridge. These all
 * come from the EditorTest fixture.
 */
#include "EditorFixtures.h"
#include "Media/MediaTestSupport.h"

#include "Commands/CommandBridge.h"
#include "Platform/Player/MpvPlayer.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"
#include "Steps/Step4_Editor/TimelineTrackView.h"
#include "Steps/Step4_Editor/TimelineView.h"
#include "Steps/Step4_Editor/VideoPlayerView.h"
#include "Steps/StepScreens.h"
#include "Window/AppCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A window around the editor that records every key that reaches it: a key the editor
// takes never does.
class Window final : public QWidget {
public:
    // Key codes, in order, of the presses the editor did not accept. It stays empty after keys the
    // editor handles and grows by one for each key it leaves alone.
    QList<int> keys;

protected:
    // Qt passes a key event that a child ignores on to its parent, so any key landing here is one
    // the editor did not consume.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

class EditorViewTest : public EditorTest {
protected:
    // Every test starts as the editor screen would see it: step 4, a match and the classic
    // template. Tests change the state before show() where they need something else, because the
    // view reads the state when it is built.
    void SetUp() override
    {
        EditorTest::SetUp();
        state.setStep(4);
        state.setMatchConfig(match());
        state.setSelectedTemplate(TemplateID::classic);
    }

    void TearDown() override
    {
        // Deleting the window deletes the editor it holds. The pointer is null when show() was
        // never called, or when a test has already deleted the window and reset it.
        delete window;
        EditorTest::TearDown();
    }

    // The editor in a shown window, as the root view shows it.
    EditorView& show(const QSize& size = QSize(1000, 700))
    {
        // A previous window is not freed here. A test that calls show() again first deletes
        // `window` and sets it to null, as ComesAndGoesRepeatedly does.
        window = new Window;
        auto* layout = new QVBoxLayout(window);
        // With no margins the editor takes the window's whole size, so the geometry checks see
        // exactly the requested size.
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new EditorView(context, fakePlayers());
        layout->addWidget(editor);
        window->resize(size);
        window->show();
        settle();
        return *editor;
    }

    // Returns the first button in findChildren order whose accessible name matches, or nullptr.
    // The play button's name changes between "Play" and "Pause", so a name finds only the button's
    // current role.
    QAbstractButton* button(const QString& accessibleName) const
    {
        for (QAbstractButton* candidate : editor->findChildren<QAbstractButton*>())
            if (candidate->accessibleName() == accessibleName)
                return candidate;
        return nullptr;
    }

    Window* window = nullptr;
    EditorView* editor = nullptr;
};

TEST_F(EditorViewTest, IsTheScreenOfStepFour)
{
    // The screen has no parent, so the unique_ptr owns and deletes it.
    std::unique_ptr<QWidget> screen(StepScreens::make(4, context));
    EXPECT_EQ(screen->objectName(), QStringLiteral("EditorView"));
    EXPECT_NE(qobject_cast<EditorView*>(screen.get()), nullptr);
}

TEST_F(EditorViewTest, ShowsTheMatchTheTemplateAndTheClock)
{
    // The clock drops fractions of a second: 42.7 s shows as "0:42", and a 95.3 s duration shows
    // as "1:35".
    importVideo(QStringLiteral("/videos/match.mp4"), 95.3);
    state.setCurrentTime(42.7);
    show();
    QStringList texts;
    // Only visible labels count, so a label that is hidden rather than cleared also passes the
    // checks after the match is removed.
    for (QLabel* label : editor->findChildren<QLabel*>())
        if (label->isVisible())
            texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Halvecki  vs  Vordun"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Classic")));
    EXPECT_TRUE(texts.contains(QStringLiteral("0:42")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1:35")));

    // After the match and template are cleared, settle() runs before the labels are read again.
    state.setMatchConfig(std::nullopt);
    state.setSelectedTemplate(std::nullopt);
    settle();
    texts.clear();
    for (QLabel* label : editor->findChildren<QLabel*>())
        if (label->isVisible())
            texts.append(label->text());
    EXPECT_FALSE(texts.contains(QStringLiteral("Halvecki  vs  Vordun"))) << "no match: no names";
    EXPECT_FALSE(texts.contains(QStringLiteral("Classic")));
}

TEST_F(EditorViewTest, EveryButtonHasANameAndIsReachableByKeyboard)
{
    importVideo();
    show();
    const QList<QAbstractButton*> buttons = editor->findChildren<QAbstractButton*>();
    // At least 8 buttons make sure the loop below really covers the transport, marker and back
    // buttons.
    ASSERT_GE(buttons.size(), 8);
    for (QAbstractButton* b : buttons) {
        SCOPED_TRACE(b->accessibleName().toStdString());
        EXPECT_FALSE(b->accessibleName().isEmpty());
        if (!b->text().isEmpty()) {
            EXPECT_EQ(b->accessibleName(), b->text());
        }
        EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus);
        // Tab focus without click focus means a clicked button never takes the keyboard, so M,
        // Space and the arrows keep reaching the editor.
        EXPECT_FALSE(b->focusPolicy() & Qt::ClickFocus) << "a click leaves the keys with the editor";
    }
    QAbstractButton* back = button(QStringLiteral("Back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Back to video import"));
    QAbstractButton* add = button(QStringLiteral("Add Marker"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->toolTip(), QStringLiteral("Add marker at current time (M)"));

    // The language switch renames the button at once, with no settle(), and the accessible name
    // follows the text.
    state.setLanguage(Language::fr);
    EXPECT_EQ(back->text(), L10n::t(Language::fr, L10nKey::back));
    EXPECT_EQ(back->accessibleName(), back->text());
}

TEST_F(EditorViewTest, TransportButtonsPlaySkipAndAddMarkers)
{
    importVideo();
    state.setCurrentTime(10);
    show();
    ASSERT_TRUE(player);
    QTest::mouseClick(button(QStringLiteral("Play")), Qt::LeftButton);
    EXPECT_TRUE(state.isPlaying());
    EXPECT_EQ(player->playCount(), 1);
    EXPECT_NE(button(QStringLiteral("Pause")), nullptr) << "the button now pauses";
    QTest::mouseClick(button(QStringLiteral("Pause")), Qt::LeftButton);
    EXPECT_FALSE(state.isPlaying());

    // The time goes 10 to 15 here, then the two backward skips take it 15 to 10 to 5.
    QTest::mouseClick(button(QStringLiteral("Forward 5 seconds")), Qt::LeftButton);
    EXPECT_EQ(state.currentTime(), 15);
    QTest::mouseClick(button(QStringLiteral("Back 5 seconds")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Back 5 seconds")), Qt::LeftButton);
    EXPECT_EQ(state.currentTime(), 5);

    // The marker starts at the current time, 5, and adds exactly one undo entry.
    QTest::mouseClick(button(QStringLiteral("Add Marker")), Qt::LeftButton);
    ASSERT_EQ(state.markers().size(), 1U);
    EXPECT_EQ(state.markers()[0].startTime, 5);
    EXPECT_EQ(undo.count(), 1);

    // Back leaves the editor for the import step, 3.
    QTest::mouseClick(button(QStringLiteral("Back")), Qt::LeftButton);
    EXPECT_EQ(state.step(), 3);
}

TEST_F(EditorViewTest, KeysPlaySkipAndAddMarkersAndGoNoFurther)
{
    importVideo();
    state.setCurrentTime(10);
    show();
    // The keys press play, go +5 (10 to 15), go -5 with the keypad flag still counting (15 to 10),
    // go -5 again (10 to 5), and add a marker at 5.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } keys[] = {
        { Qt::Key_Space, Qt::NoModifier, " " },
        { Qt::Key_Right, Qt::NoModifier, "" },
        { Qt::Key_Left, Qt::KeypadModifier, "" },
        { Qt::Key_Left, Qt::NoModifier, "" },
        { Qt::Key_M, Qt::NoModifier, "m" },
    };
    for (const auto& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
        // The events are sent straight to the editor, so only the editor's own handling decides
        // whether they reach the Window.
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_TRUE(window->keys.isEmpty()) << "every handled key is consumed";
    EXPECT_TRUE(state.isPlaying());
    EXPECT_EQ(state.currentTime(), 5);
    ASSERT_EQ(state.markers().size(), 1U);
    EXPECT_EQ(state.markers()[0].startTime, 5);

    // Keys with Ctrl, Alt or Meta are the menus', and other keys are not the editor's.
    for (const auto& [key, modifiers, text] :
        { std::tuple { Qt::Key_M, Qt::ControlModifier, "m" }, std::tuple { Qt::Key_Space, Qt::AltModifier, " " },
            std::tuple { Qt::Key_M, Qt::ShiftModifier, "M" }, std::tuple { Qt::Key_X, Qt::NoModifier, "x" } }) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString::fromLatin1(text));
        QApplication::sendEvent(editor, &press);
    }
    // All four presses reach the Window: the editor takes none that carries Ctrl, Alt, Meta or
    // Shift, and none it has no use for.
    EXPECT_EQ(window->keys.size(), 4);
    EXPECT_EQ(state.markers().size(), 1U);
    EXPECT_TRUE(state.isPlaying());
}

// The window's Undo and Redo keys after "m" and a pin drag: the redo of an added marker brings it
// back where the drag left it, not where it was added.
TEST_F(EditorViewTest, RedoOfAnAddedMarkerKeepsItsPinDrag)
{
    importVideo(QStringLiteral("/videos/match.mp4"), 60);
    state.setCurrentTime(10);
    QMainWindow main;
    auto* view = new EditorView(context, fakePlayers());
    main.setCentralWidget(view);
    // AppCommands gives the main window its Undo and Redo shortcuts on the fixture's undo stack.
    // Without it the key sequences below would do nothing.
    AppCommands::install(main, &undo);
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    settle();

    QTest::keyClick(view, 'm');
    ASSERT_EQ(state.markers().size(), 1U);
    const QUuid id = state.markers()[0].id;
    TimelineTrackView* track = view->timeline()->track();
    // Maps a time to a track point for this 60 s video: x = kOverhang + round(seconds / 60 ×
    // trackWidth), at half the track height. With a track 600 wide, 10 s lies 100 pixels past the
    // overhang.
    const auto at = [&](double seconds) {
        return QPoint(TimelineTrackView::kOverhang + int(std::lround(seconds / 60 * track->trackWidth())),
            TimelineTrackView::kHeight / 2);
    };
    // This checks the press really lands on the new marker's pin, so the drag moves that marker
    // and not the time.
    ASSERT_EQ(track->targetAt(track->onTrack(at(10))).marker, id);
    QTest::mousePress(track, Qt::LeftButton, {}, at(10));
    QTest::mouseMove(track, at(20));
    QTest::mouseMove(track, at(30));
    QTest::mouseRelease(track, Qt::LeftButton, {}, at(30));
    const double dragged = state.markers()[0].startTime;
    // Pixel rounding in `at` lets the dropped time miss 30 s by a fraction, hence the tolerance.
    ASSERT_NEAR(dragged, 30, 0.5);

    // The platform's keys (Ctrl+Z and Ctrl+Shift+Z on X11; the offscreen platform redoes
    // with Ctrl+Y).
    QTest::keySequence(&main, QKeySequence::Undo);
    // A single Undo leaves no markers, and a single Redo brings back the same id at the dragged
    // time, not at 10.
    EXPECT_TRUE(state.markers().empty());
    QTest::keySequence(&main, QKeySequence::Redo);
    ASSERT_EQ(state.markers().size(), 1U);
    EXPECT_EQ(state.markers()[0].id, id);
    EXPECT_EQ(state.markers()[0].startTime, dragged);
}

TEST_F(EditorViewTest, TheSidebarsLabelFieldKeepsItsKeys)
{
    importVideo();
    state.setCurrentTime(10);
    const Marker selected = marker(4);
    state.setMarkers({ selected });
    state.setSelectedMarkerID(selected.id);
    show();
    auto* field = editor->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr) << "the selected marker's label field";
    // The window must be active for setFocus to move the focus, which the wait confirms.
    QApplication::setActiveWindow(window);
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }));
    // With no target widget, the clicks go to the focused field. Space, m and Left then edit the
    // text instead of playing, adding a marker or skipping back.
    QTest::keyClicks(nullptr, QStringLiteral("a m"));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Left);
    EXPECT_EQ(field->text(), QStringLiteral("a m"));
    EXPECT_EQ(state.markers().size(), 1U);
    // The marker's label follows the field as it is typed, without any commit key.
    EXPECT_EQ(state.markers()[0].label, QStringLiteral("a m"));
    EXPECT_FALSE(state.isPlaying());
    EXPECT_EQ(state.currentTime(), 10);

    // A click on the editor takes the focus from the field, and the keys work.
    QTest::mouseClick(editor->timeline(), Qt::LeftButton, {}, QPoint(2, 2));
    // The click lands on the timeline, yet the focus goes to the editor itself, so its keys work
    // again.
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_M);
    EXPECT_EQ(state.markers().size(), 2U);
}

TEST_F(EditorViewTest, ServesTheMenuCommandsOnlyWhileShown)
{
    CommandBridge& bridge = CommandBridge::shared();
    importVideo();
    show();
    ASSERT_TRUE(bridge.exportVideo.isInstalled());
    ASSERT_TRUE(bridge.openVideo.isInstalled());

    // No export is requested until a command asks for one.
    EXPECT_FALSE(editor->exportTarget());
    bridge.exportVideo.run();
    ASSERT_TRUE(editor->exportTarget());
    const QUuid first = editor->exportTarget()->id;
    editor->startExport();
    ASSERT_TRUE(editor->exportTarget());
    // startExport and the menu command both make a request with a fresh id each time.
    EXPECT_NE(editor->exportTarget()->id, first) << "each request is a new one";

    // The screen is playing when Open Video runs, so the checks after hide() show that playback is
    // stopped there.
    state.setIsPlaying(true);
    bridge.openVideo.run();
    EXPECT_EQ(state.step(), 3);
    editor->hide();
    EXPECT_FALSE(bridge.exportVideo.isInstalled());
    EXPECT_FALSE(bridge.openVideo.isInstalled());
    // Hiding the editor uninstalls both hooks, drops the player and clears isPlaying.
    EXPECT_FALSE(state.isPlaying()) << "the player went, and nothing plays";
    EXPECT_FALSE(player);

    // A hook installed meanwhile by the next screen stays.
    editor->show();
    int opened = 0;
    // The hook is held in `next` until the end of the test. The editor's later hide() removes only
    // its own hook, so this one still runs once.
    const CommandBridge::Binding next = bridge.openVideo.install([&] { ++opened; });
    editor->hide();
    bridge.openVideo.run();
    EXPECT_EQ(opened, 1);
}

// Each request presents a new export sheet over the window, in place of one that is shown;
// closing the sheet ends the request, and the sheet leaves with the editor.
TEST_F(EditorViewTest, PresentsTheExportSheetForEachRequest)
{
    importVideo();
    show();
    CommandBridge::shared().exportVideo.run();
    settle();
    // A QPointer turns null when its sheet is deleted, so the checks below hold whether a sheet is
    // deleted or only hidden.
    QPointer<ExportSheetView> first = editor->exportSheet();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // The sheet is a window-modal child of the editor, so it blocks the editor's window and goes
    // away with the editor.
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->parentWidget(), editor);

    editor->startExport();
    settle();
    QPointer<ExportSheetView> second = editor->exportSheet();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(!first || !first->isVisible()) << "the shown sheet is replaced";
    // The replaced sheet closing must not clear the request that replaced it.
    EXPECT_TRUE(editor->exportTarget()) << "closing the replaced sheet keeps the new request";

    QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("exportSettingsCancelButton")), Qt::LeftButton);
    settle();
    // Cancel deletes the sheet and ends the request.
    EXPECT_FALSE(second);
    EXPECT_FALSE(editor->exportTarget());

    editor->startExport();
    QPointer<ExportSheetView> third = editor->exportSheet();
    ASSERT_TRUE(third);
    editor->hide();
    settle();
    EXPECT_TRUE(!third || !third->isVisible());
}

TEST_F(EditorViewTest, ThePictureShowsUnderTheOverlayWhileThereIsAPlayer)
{
    importVideo(QStringLiteral("/videos/match.mp4"), 60, 1920, 1080);
    show(QSize(1060, 700));
    ASSERT_TRUE(player);
    VideoPlayerView* picture = editor->videoView();
    ASSERT_NE(picture, nullptr);
    // The picture and the overlay are siblings with the same geometry. The earlier sibling is
    // drawn below, so the order of children puts the overlay on top.
    EXPECT_EQ(picture->parentWidget(), editor->overlay()->parentWidget());
    EXPECT_EQ(picture->geometry(), editor->overlay()->geometry());
    const QList<QWidget*> layers = picture->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_LT(layers.indexOf(picture), layers.indexOf(editor->overlay())) << "the overlay is on top";
    // The player renders at the fitted picture's size: the overlay's video rectangle, on
    // whole pixels.
    const auto layout = editor->overlay()->layout();
    ASSERT_TRUE(layout);
    const QRectF r = layout->videoRect;
    // QRect's corner form treats right and bottom as inclusive, hence the -1. A video rectangle
    // from 10.4 to 970.4 rounds to 10 and 970 and gives a width of 960.
    const QRect onPixels(QPoint(int(std::round(r.left())), int(std::round(r.top()))),
        QPoint(int(std::round(r.right())) - 1, int(std::round(r.bottom())) - 1));
    EXPECT_EQ(picture->pictureRect(), QRectF(onPixels));
    EXPECT_EQ(player->frameSize(), onPixels.size());

    editor->hide();
    // The video view exists only while the editor is shown.
    EXPECT_EQ(editor->videoView(), nullptr);
}

TEST_F(EditorViewTest, ComesAndGoesRepeatedly)
{
    importVideo();
    for (int i = 0; i < 25; ++i) {
        show(QSize(900, 640));
        ASSERT_TRUE(player);
        // Each new fake player is loaded and given a frame, as a real one would be, before the
        // editor goes away.
        player->setLoaded(60, QSize(1920, 1080));
        player->setFrame(QImage(QSize(64, 36), QImage::Format_RGB32));
        // Odd rounds start playback, so hiding is tried both while playing and while paused, and
        // must always leave isPlaying false.
        if (i % 2)
            QTest::keyClick(editor, Qt::Key_Space);
        editor->hide();
        EXPECT_FALSE(state.isPlaying());
        delete window;
        // Clearing the pointer keeps the next show() and TearDown from deleting the window twice.
        // settle() then lets deferred work of the old editor finish.
        window = nullptr;
        settle();
    }
    // One player is made for each show, never reused: 25 rounds, 25 players.
    EXPECT_EQ(playersMade, 25);
}

TEST_F(EditorViewTest, ComesAndGoesRepeatedlyWithTheRealPlayer)
{
    QTemporaryDir dir;
    const QString clip = MediaTestSupport::makeTestClip(dir.filePath(QStringLiteral("clip.mp4")));
    // A real one-second 320×240 clip goes to the MpvPlayer the editor makes when it is not given
    // fake players.
    importVideo(clip, 1, 320, 240);
    for (int i = 0; i < 4; ++i) {
        auto* real = new EditorView(context);
        real->resize(900, 640);
        real->show();
        ASSERT_NE(real->player(), nullptr);
        EXPECT_NE(qobject_cast<MpvPlayer*>(real->player()), nullptr);
        // Odd rounds wait for a decoded frame, so teardown is tried both before and after the
        // player has produced one.
        if (i % 2) {
            ASSERT_TRUE(waitFor([&] { return !real->player()->frame().isNull(); }));
        }
        real->hide();
        delete real;
    }
    // Waits for the players' teardowns before the clip's temporary directory is removed.
    MpvPlayer::waitForTeardowns();
}

} // namespace
