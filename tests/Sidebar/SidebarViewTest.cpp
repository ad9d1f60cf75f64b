/*
 * Drives a `SidebarView` built over a real AppState, QUndoStack and scripted dialogs, and checks
 * what the sidebar shows and records. It covers the live score following playback in place, the
 * initial score section, adding, selecting, deleting, re-scoring and renaming markers with their
 * undo steps and saves, CSV import, rows made only around the view in long lists, and accessible
 * names and Tab order. `SidebarTest` owns the state and history, records the seeks and export
 * calls the view makes through the callbacks it is given, and builds the view only in `show()`, so
 * a test can set the state up before or after. Helpers find controls by accessible name and check
 * each made row against its index and place.
 */
#include "Sidebar/SidebarView.h"
#include "Models/AppState.h"
#include "Models/ScoringEngine.h"
#include "Platform/ScriptedDialogs.h"
#include "Sidebar/GameScoreEditor.h"
#include "Sidebar/InitialGameScoreEditor.h"
#include "Sidebar/InitialScoreSection.h"
#include "Sidebar/LiveScoreSection.h"
#include "Sidebar/MarkerLabelField.h"
#include "Sidebar/MarkerListSection.h"
#include "Sidebar/MarkerRowList.h"
#include "Sidebar/MarkerRowView.h"
#include "Sidebar/PlainButton.h"
#include "Sidebar/PointGameScoreEditor.h"
#include "Sidebar/ScoreBindings.h"
#include "Sidebar/SelectedMarkerEditor.h"
#include "Sidebar/SetScoreEditor.h"
#include "Sidebar/Stepper.h"
#include "SidebarFixtures.h"
#include "Utils/TimeFormatter.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SidebarFixtures;

namespace {

// Counts the layout passes asked for under a widget.
class LayoutRequests final : public QObject {
public:
    // Installed on the application, the filter sees events for every object, including widgets
    // made after it; the destructor removes it so it never outlives the counted test.
    explicit LayoutRequests(QWidget* root)
        : m_root(root)
    {
        qApp->installEventFilter(this);
    }
    ~LayoutRequests() override { qApp->removeEventFilter(this); }

    // Read directly by the test after the run.
    int count = 0;

protected:
    // Counts only LayoutRequest events aimed at the root or a widget inside it, and returns false
    // so every event still reaches its target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
            && (watched == m_root || m_root->isAncestorOf(static_cast<QWidget*>(watched))))
            ++count;
        return false;
    }

private:
    QWidget* m_root;
};

// Members are built in declaration order: `settings` comes first, so `installSettings` runs before
// the AppState is constructed, and `sidebar` comes last, so it is destroyed before the state,
// stack and dialogs it was given.
struct SidebarTest : ::testing::Test {
    std::shared_ptr<CountingSettings> settings = installSettings();
    AppState state;
    QUndoStack stack;
    ScriptedDialogs dialogs;
    // Each seek time the view asked for, in order; tests compare the whole list.
    std::vector<double> seeks;
    // How many times the view called its export action.
    int exports = 0;
    std::unique_ptr<SidebarView> sidebar;

    void show()
    {
        // The first callback receives seek times and the second export requests, so a test can
        // tell which action a click reached.
        sidebar = std::make_unique<SidebarView>(
            state, stack, dialogs, [this](double t) { seeks.push_back(t); }, [this] { ++exports; });
        // `kWidth` is the sidebar's fixed width; 640 is the height every test uses, which with the
        // row height decides how many marker rows are in view.
        sidebar->resize(SidebarView::kWidth, 640);
        sidebar->show();
        // Lets the queued rebuilds run so the rows and editors exist before the test looks for
        // them.
        settle();
    }

    MarkerListSection& list() const { return *sidebar->markerListSection(); }
    SelectedMarkerEditor& editor() const { return *sidebar->selectedMarkerEditor(); }
    std::vector<MarkerRowView*> rows() const { return list().rows(); }

    // Opens the initial score and waits for the end of its animation.
    void expandInitialScore()
    {
        InitialScoreSection* section = sidebar->initialScoreSection();
        QTest::mouseClick(section->headerButton(), Qt::LeftButton);
        // The first direct child animation of the section is taken as its open and close one;
        // waiting for it to stop lets later lookups find the editors fully laid out.
        const auto* animation = section->findChild<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(animation, nullptr);
        // A failed ASSERT here returns from this helper only, so the calling test goes on and
        // reports its own failures too.
        ASSERT_TRUE(waitFor([&] { return animation->state() == QAbstractAnimation::Stopped; }));
        settle();
    }

    // `count` markers a second apart from 10 s, labelled "M <index>".
    std::vector<Marker> manyMarkers(int count)
    {
        state.setMatchConfig(config());
        std::vector<Marker> markers;
        for (int i = 0; i < count; ++i)
            markers.push_back(marker(10 + i, i % 6, QStringLiteral("M %1").arg(i)));
        state.setMarkers(markers);
        return markers;
    }

    // The index of the marker each made row shows, and that its place agrees.
    std::map<qsizetype, MarkerRowView*> madeRows() const
    {
        std::map<qsizetype, MarkerRowView*> made;
        // Rows sit at a pitch of the row height plus 2 pixels of spacing, so row i's top is i *
        // pitch in the row list; with a row height of 40, row 3 is at y 126.
        const int pitch = MarkerRowView::rowHeight() + 2;
        for (MarkerRowView* row : rows()) {
            // `indexOf` maps a made row back to its marker index; a row it does not know fails the
            // check and is left out of the map.
            const std::optional<qsizetype> index = list().rowList()->indexOf(row);
            EXPECT_TRUE(index.has_value());
            if (!index)
                continue;
            // The row's marker must be the state's marker at that index, not just some marker.
            EXPECT_EQ(row->marker().id, state.markers()[size_t(*index)].id) << *index;
            EXPECT_EQ(row->y(), int(*index) * pitch) << *index;
            made[*index] = row;
        }
        return made;
    }

    // The indices of the rows the sidebar's viewport shows, whole or in part.
    std::pair<qsizetype, qsizetype> rowsInView() const
    {
        const QWidget* viewport = sidebar->scrollArea()->viewport();
        const QWidget* rowList = list().rowList();
        // Maps the viewport's top-left corner into row-list coordinates, so `top` is how far the
        // list is scrolled past its first pixel.
        const int top = rowList->mapFrom(viewport, QPoint(0, 0)).y();
        const int bottom = top + viewport->height() - 1;
        const int pitch = MarkerRowView::rowHeight() + 2;
        const qsizetype last = qsizetype(state.markers().size()) - 1;
        // Dividing each edge by the pitch gives the row at that edge, and clamping keeps both in
        // 0..last when the view reaches past the rows. With pitch 42, top 420 and a 300-pixel
        // view, bottom is 719 and the rows are 10 to 17.
        return { std::clamp<qsizetype>(top / pitch, 0, last), std::clamp<qsizetype>(bottom / pitch, 0, last) };
    }

    // Markers at 10, 20 and 30 s, labelled A, B and C, with 1, 2 and 3 games to team 1.
    std::vector<Marker> threeMarkers()
    {
        state.setMatchConfig(config());
        std::vector<Marker> markers { marker(10, 1, QStringLiteral("A")), marker(20, 2, QStringLiteral("B")),
            marker(30, 3, QStringLiteral("C")) };
        state.setMarkers(markers);
        return markers;
    }
};

TEST_F(SidebarTest, ExportButtonCallsTheEditorsAction)
{
    show();
    EXPECT_EQ(sidebar->objectName(), QStringLiteral("SidebarView"));
    EXPECT_EQ(sidebar->width(), SidebarView::kWidth);
    // Equal minimum and maximum widths mean the sidebar cannot be resized sideways.
    EXPECT_EQ(sidebar->minimumWidth(), sidebar->maximumWidth());
    click(sidebar.get(), QStringLiteral("Export Video"));
    EXPECT_EQ(exports, 1);
    // Export must not reach the seek callback.
    EXPECT_TRUE(seeks.empty());
}

// During playback the live rows take new values in place: no widget is made or deleted and
// no layout pass is asked for.
TEST_F(SidebarTest, LiveScoreFollowsThePlayheadInPlace)
{
    show();
    LiveScoreSection& live = *sidebar->liveScoreSection();
    // With no match configuration there are no rows, and the no-config label shows in their place.
    EXPECT_FALSE(live.shownRows());
    EXPECT_TRUE(live.noConfigLabel()->isVisibleTo(&live));
    EXPECT_EQ(live.noConfigLabel()->text(), QStringLiteral("No config"));

    state.setMatchConfig(config());
    ASSERT_TRUE(live.shownRows());
    // The zero score of the default config: three sets at 0, game 0, team 1 serving.
    EXPECT_EQ((*live.shownRows())[0], (LiveScoreSection::Row { "Ada", "0  0  0", "0", true }));
    state.setInitialScore(tennisSets({ { 1, 1, {} } }, GamePoint::fifteen));
    EXPECT_EQ((*live.shownRows())[0].game, QStringLiteral("15")) << "before the first marker: the initial score";
    // Markers at 10 s and 20 s with 4 and 5 games for team 1.
    state.setMarkers({ marker(10, 4), marker(20, 5) });
    settle();

    const QList<QWidget*> before = sidebar->findChildren<QWidget*>();
    const LayoutRequests layouts(sidebar.get());
    // Plays 30 seconds at 30 frames a second: 901 time updates from 0 to 30 s, letting queued
    // events run every tenth frame as a real loop would between frames. Any rebuild would show as
    // a layout request or as a change in the set of child widgets.
    for (int frame = 0; frame <= 30 * 30; ++frame) {
        state.setCurrentTime(frame / 30.0);
        if (frame % 10 == 0)
            QCoreApplication::processEvents();
    }
    settle();
    EXPECT_EQ(layouts.count, 0);
    const QList<QWidget*> after = sidebar->findChildren<QWidget*>();
    EXPECT_EQ(QSet<QWidget*>(before.begin(), before.end()), QSet<QWidget*>(after.begin(), after.end()));
    EXPECT_EQ((*live.shownRows())[0].setGames, QStringLiteral("5")) << "the latest marker at 30 s";

    state.setCurrentTime(12);
    // At 12 s the marker at 10 s is the latest one reached, with 4 games.
    EXPECT_EQ((*live.shownRows())[0].setGames, QStringLiteral("4"));
    // Switching language must retranslate the section's header and the no-config label in place.
    state.setLanguage(Language::de);
    EXPECT_EQ(live.findChild<QLabel*>()->text(), state.t(L10nKey::liveScore));
    EXPECT_EQ(live.noConfigLabel()->text(), state.t(L10nKey::noConfig));
    EXPECT_NE(live.noConfigLabel()->text(), QStringLiteral("No config"));
}

TEST_F(SidebarTest, InitialScoreSectionOpensAndStoresWithoutUndoOrSave)
{
    show();
    InitialScoreSection& section = *sidebar->initialScoreSection();
    EXPECT_FALSE(section.isExpanded());
    EXPECT_FALSE(section.headerButton()->isChecked()) << "chevron down";
    expandInitialScore();
    EXPECT_TRUE(section.isExpanded());
    EXPECT_TRUE(section.headerButton()->isChecked()) << "chevron up";
    EXPECT_EQ(section.setEditor(), nullptr) << "without a match configuration only the header";

    state.setMatchConfig(config(SportID::tennis, 3));
    settle();
    ASSERT_NE(section.setEditor(), nullptr);
    EXPECT_EQ(section.setEditor()->rowCount(), 3);
    ASSERT_NE(section.gameEditor()->tennisEditor(), nullptr);
    EXPECT_TRUE(section.gameEditor()->tennisEditor()->pointButton(1, GamePoint::zero)->isChecked());
    // The editors show the zero score while the state holds no initial score.
    EXPECT_FALSE(state.initialScore());

    // The first click stores the whole zero score with its one change.
    click(&section, QStringLiteral("Team 2 15"));
    ASSERT_TRUE(state.initialScore());
    EXPECT_EQ(*state.initialScore(), tennisSets({ {}, {}, {} }, GamePoint::zero, GamePoint::fifteen));
    click(&section, QStringLiteral("Set 2 Team 1 up"));
    // Index 1 is the second set, whose team 1 count went from 0 to 1.
    EXPECT_EQ(ScoreBindings::setAt(*state.initialScore(), 1), (SetScore { 1, 0, {} }));
    click(&section, QStringLiteral("Team 1 Serving"));
    // Initial score edits record no undo step and write no settings, unlike marker edits.
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(settings->writes(), 0) << "saved only with the next save";

    // A second header click closes the section; waitFor polls until the point buttons are no
    // longer shown as the animation ends.
    QTest::mouseClick(section.headerButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !shown(&section, QStringLiteral("Team 2 15")); }));
    EXPECT_FALSE(section.isExpanded());
}

// The game editor follows the kind of the score: the sport's while none is stored, else the
// stored score's.
TEST_F(SidebarTest, InitialGameEditorByKind)
{
    show();
    expandInitialScore();
    const SportID sports[] = { SportID::tennis, SportID::padel, SportID::volleyball, SportID::badminton,
        SportID::tableTennis, SportID::squash, SportID::pickleball };
    // Each sport is set with no stored initial score, so the editor kind must follow
    // `usesTennisScoring` for that sport.
    for (const SportID sport : sports) {
        state.setMatchConfig(config(sport));
        settle();
        const InitialGameScoreEditor* game = sidebar->initialScoreSection()->gameEditor();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->tennisEditor() != nullptr, usesTennisScoring(sport)) << rawValue(sport).toStdString();
        EXPECT_EQ(game->pointEditor() != nullptr, !usesTennisScoring(sport)) << rawValue(sport).toStdString();
    }
    // The last config set is pickleball's; with a tennis score stored, the tennis editor must show
    // whatever the sport's own kind.
    state.setInitialScore(tennisSets({}));
    settle();
    EXPECT_NE(sidebar->initialScoreSection()->gameEditor()->tennisEditor(), nullptr) << "a stored score's kind wins";
}

// The new markers themselves (time, score, label, selection) are the state's to make; the
// button hands it the window's history, and the list shows what the state holds.
TEST_F(SidebarTest, AddButtonAddsMarkersThatTheListShows)
{
    show();
    EXPECT_EQ(list().headerLabel()->text(), QStringLiteral("Markers (0)"));
    EXPECT_TRUE(list().hintLabel()->isVisibleTo(&list()));
    click(sidebar.get(), QStringLiteral("Add marker at current time (M)"));
    EXPECT_TRUE(state.markers().empty()) << "nothing without a match configuration";
    EXPECT_EQ(stack.count(), 0);

    state.setMatchConfig(config());
    int saves = 0;
    // The times 5, 1 and 9 are added out of order, and each click must write the settings once, at
    // once.
    for (const double time : { 5.0, 1.0, 9.0 }) {
        state.setCurrentTime(time);
        click(sidebar.get(), QStringLiteral("Add marker at current time (M)"));
        EXPECT_EQ(settings->writes(), ++saves);
    }
    settle();
    EXPECT_EQ(list().headerLabel()->text(), QStringLiteral("Markers (3)"));
    EXPECT_FALSE(list().hintLabel()->isVisibleTo(&list()));
    ASSERT_EQ(rows().size(), 3u);
    // Rows follow the state's marker order; an unlabelled marker's expected label is the empty
    // string from `value_or`.
    for (size_t i = 0; i < rows().size(); ++i)
        EXPECT_EQ(rows()[i]->shownLabel(), state.markers()[i].label.value_or(QString())) << "row " << i;
    // The marker at 9 s was added last and is the last row whether or not the state orders markers
    // by time.
    EXPECT_TRUE(rows()[2]->isSelected()) << "the new marker is selected";
    // Three adds, three undo steps.
    EXPECT_EQ(stack.count(), 3);
}

TEST_F(SidebarTest, ARowClickSelectsAndSeeksEveryTime)
{
    const std::vector<Marker> markers = threeMarkers();
    show();
    // Playing is switched on so the test shows a row click seeks during playback too.
    state.setIsPlaying(true);
    QTest::mouseClick(rows()[1], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(state.selectedMarkerID(), markers[1].id);
    EXPECT_TRUE(rows()[1]->isSelected());
    QTest::mouseClick(rows()[1], Qt::LeftButton);
    // Both clicks seek to marker B's 20 s, the second one on a row already selected.
    EXPECT_EQ(seeks, (std::vector<double> { 20, 20 }));
    EXPECT_EQ(editor().editedMarker(), std::nullopt) << "the editor follows on the next turn";
    settle();
    EXPECT_EQ(editor().editedMarker(), markers[1].id);
    // Selecting a marker records no undo step.
    EXPECT_EQ(stack.count(), 0);
}

// The editor edits the selected marker; nothing without a selection or when no marker has
// the selected id.
TEST_F(SidebarTest, MarkerEditorEditsOnlyASelectedMarkerThatExists)
{
    const std::vector<Marker> markers = threeMarkers();
    show();
    EXPECT_EQ(editor().editedMarker(), std::nullopt) << "no selection";
    // A fresh random id that no marker has.
    state.setSelectedMarkerID(QUuid::createUuid());
    settle();
    EXPECT_EQ(editor().editedMarker(), std::nullopt) << "an id no marker has";
    EXPECT_TRUE(editor().hintLabel()->isVisibleTo(&editor()));
    state.setSelectedMarkerID(markers[2].id);
    settle();
    EXPECT_EQ(editor().editedMarker(), markers[2].id);
}

// The trash button removes its own row's marker; the row goes on the next turn of the event
// loop, never during its own click (the sanitizers watch this test).
TEST_F(SidebarTest, ARowDeletedByItsOwnTrashButton)
{
    const std::vector<Marker> markers = threeMarkers();
    // Marker B is selected first, so deleting A can be seen to keep it.
    state.setSelectedMarkerID(markers[1].id);
    show();
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(rows()[0]->deleteButton()->accessibleName(), QStringLiteral("Delete marker A"));
    EXPECT_EQ(rows()[0]->deleteButton()->toolTip(), QStringLiteral("Delete marker"));

    QTest::mouseClick(rows()[0]->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(state.selectedMarkerID(), markers[1].id) << "another marker's deletion keeps the selection";
    EXPECT_TRUE(seeks.empty()) << "the trash does not tap the row";

    // After A's deletion B is the first row; deleting it, the selected marker, must clear the
    // selection and leave C alone.
    QTest::mouseClick(rows()[0]->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(state.selectedMarkerID());
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->marker().id, markers[2].id);
    // While markers remain, the hint asks for a selection; once none remain, it asks to add one.
    EXPECT_EQ(editor().hintLabel()->text(), QStringLiteral("Select a marker to edit its score."));
    // One "Delete Marker" step per deletion.
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(1), QStringLiteral("Delete Marker"));

    QTest::mouseClick(rows()[0]->deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor().hintLabel()->text(), QStringLiteral("Add a marker to define a score at a specific time."));
    // After the three deletions, undo brings back only the last one deleted, C, as one row.
    stack.undo();
    settle();
    EXPECT_EQ(rows().size(), 1u);
}

// Each click in the marker editor is one "Edit Score" step and one save, also when it
// changes nothing; the live score follows at once.
TEST_F(SidebarTest, EachScoreClickIsOneUndoStepAndOneSave)
{
    const std::vector<Marker> markers = threeMarkers();
    show();
    EXPECT_EQ(editor().hintLabel()->text(), QStringLiteral("Select a marker to edit its score."));
    state.setSelectedMarkerID(markers[1].id);
    // At 25 s the live score shows marker B, the latest reached, so edits to B must reach the live
    // rows at once.
    state.setCurrentTime(25);
    settle();
    ASSERT_NE(editor().setEditor(), nullptr);
    EXPECT_FALSE(editor().hintLabel()->isVisibleTo(&editor()));
    int writes = settings->writes();

    // "Team 1 15" is clicked twice: the second click changes nothing but must still be a step and
    // a save.
    for (const char* control : { "Team 1 15", "Team 1 15", "Set 1 Team 2 up", "Team 2 Set Serve" }) {
        click(&editor(), QString::fromUtf8(control));
        EXPECT_EQ(settings->writes(), ++writes) << control;
    }
    EXPECT_EQ(stack.count(), 4);
    for (int i = 0; i < stack.count(); ++i)
        EXPECT_EQ(stack.text(i), QStringLiteral("Edit Score"));
    // B started at 2-0 with 0/0 and team 1 serving; the clicks gave team 1 fifteen, set 1 became
    // 2-1, and team 2 serves.
    EXPECT_EQ(state.markers()[1].score, tennisSets({ { 2, 1, {} } }, GamePoint::fifteen, GamePoint::zero, 2));
    // Row index 1 is team 2: one set game, and now serving.
    EXPECT_EQ((*sidebar->liveScoreSection()->shownRows())[1].setGames, QStringLiteral("1"));
    EXPECT_TRUE((*sidebar->liveScoreSection()->shownRows())[1].serving);

    // Two undos take back the serve and the set change; the third takes back the repeated 15
    // click, which leaves the same score.
    stack.undo();
    stack.undo();
    EXPECT_EQ(state.markers()[1].score, tennisSets({ { 2, 0, {} } }, GamePoint::fifteen));
    stack.undo();
    EXPECT_EQ(state.markers()[1].score, tennisSets({ { 2, 0, {} } }, GamePoint::fifteen))
        << "the click on the highlighted point undoes to the same score";
    settle();
    EXPECT_TRUE(named(&editor(), QStringLiteral("Team 1 15"))->isChecked());
    EXPECT_EQ(stack.count(), 4) << "refreshes after undo record nothing";
}

// A marker's editor follows its score's kind, whatever the sport; a count above the range
// is shown as stored and never written back by a refresh.
TEST_F(SidebarTest, MarkerEditorShowsTheStoredScore)
{
    state.setMatchConfig(config(SportID::tennis));
    // A point score of 120 to 3 stored on a tennis match: the editor follows the score's kind, and
    // 120 is above the count's range.
    const Marker points { QUuid::createUuid(), 3, pointsScore({ { 120, 3, {} } }, 7, 2), std::nullopt };
    state.setMarkers({ points });
    state.setSelectedMarkerID(points.id);
    show();
    ASSERT_NE(editor().gameEditor()->pointEditor(), nullptr);
    auto* count = named<QLabel>(&editor(), QStringLiteral("Set 1 Team 1"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("120"));
    // At that count the up button is disabled.
    EXPECT_FALSE(named(&editor(), QStringLiteral("Set 1 Team 1 up"))->isEnabled());
    // A language change and a time change both refresh the editor; neither may record a step or
    // rewrite the stored score.
    state.setLanguage(Language::fr);
    state.setCurrentTime(9);
    settle();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(state.markers()[0].score, points.score);
}

// Every keystroke is one "Rename Marker" step and one save; undo and redo refill the field
// without recording anything; a cleared field stores no label.
TEST_F(SidebarTest, LabelEditsThroughUndoAndRedo)
{
    state.setMatchConfig(config());
    // A marker at 4 s with no label, so the field starts empty.
    const Marker unlabelled = marker(4);
    state.setMarkers({ unlabelled });
    state.setSelectedMarkerID(unlabelled.id);
    show();
    MarkerLabelField* field = editor().labelField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Label"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Label"));
    EXPECT_EQ(field->text(), QString());
    int writes = settings->writes();

    QStringList stored;
    // Each key is checked at once, without settle, so the label and the save must happen within
    // the key press itself.
    for (const QChar c : QStringLiteral("abcde")) {
        QTest::keyClick(field, c.toLatin1());
        stored << state.markers()[0].label.value_or(QStringLiteral("<none>"));
        EXPECT_EQ(settings->writes(), ++writes);
    }
    EXPECT_EQ(stored, QStringList({ "a", "ab", "abc", "abcd", "abcde" }));
    EXPECT_EQ(stack.count(), 5);
    EXPECT_EQ(stack.text(0), QStringLiteral("Rename Marker"));
    settle();
    EXPECT_EQ(rows()[0]->shownLabel(), QStringLiteral("abcde"));

    // Undoing all five steps empties the field and leaves no label at all, not an empty one.
    for (int i = 0; i < 5; ++i)
        stack.undo();
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(state.markers()[0].label);
    for (int i = 0; i < 5; ++i)
        stack.redo();
    EXPECT_EQ(field->text(), QStringLiteral("abcde"));
    EXPECT_EQ(stack.count(), 5) << "no stray command from the refills";

    // Selecting all and pressing Backspace clears the field in one keystroke.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(state.markers()[0].label);
    settle();
    EXPECT_EQ(rows()[0]->shownLabel(), QStringLiteral("Marker"));
    // `storedSession` reads what was last written to the settings; the saved marker has no label
    // key at all.
    const QJsonArray saved = storedSession(*settings).value("markers").toArray();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(saved[0].toObject().contains("label"));
}

TEST_F(SidebarTest, SelectingAnotherMarkerRecordsNoRename)
{
    const std::vector<Marker> markers = threeMarkers();
    state.setSelectedMarkerID(markers[0].id);
    show();
    EXPECT_EQ(editor().labelField()->text(), QStringLiteral("A"));
    // Clicking row C changes what the field shows, which must not be taken as a rename of A.
    QTest::mouseClick(rows()[2], Qt::LeftButton);
    settle();
    EXPECT_EQ(editor().labelField()->text(), QStringLiteral("C"));
    // No step, and A keeps its label.
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(state.markers()[0].label, QStringLiteral("A"));
}

// Ctrl+Z and Ctrl+Shift+Z in the focused field act on the window's history (once: the
// window's own Undo shortcut does not fire as well), not on the field's private one.
TEST_F(SidebarTest, UndoKeysInTheFocusedFieldActOnTheWindowHistory)
{
    state.setMatchConfig(config());
    const Marker m = marker(4, 0, QStringLiteral("x"));
    state.setMarkers({ m });
    state.setSelectedMarkerID(m.id);
    show();
    int windowUndos = 0;
    // A window-level action on the standard Undo shortcut counts any time the key also reaches the
    // window.
    QAction undoAction(QStringLiteral("Undo"));
    undoAction.setShortcut(QKeySequence::Undo);
    QObject::connect(&undoAction, &QAction::triggered, [&] { ++windowUndos; });
    sidebar->addAction(&undoAction);
    sidebar->activateWindow();
    // Shortcuts and key events are resolved in the active window, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get(), kHangMs));

    MarkerLabelField* field = editor().labelField();
    field->setFocus();
    // End puts the cursor after "x", so the typed letters append.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("yz"));
    ASSERT_EQ(state.markers()[0].label, QStringLiteral("xyz"));

    // Ctrl+Z takes back the window's last step, the "z" keystroke, in the state and the field
    // both.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.markers()[0].label, QStringLiteral("xy"));
    EXPECT_EQ(field->text(), QStringLiteral("xy"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("x"));
    // Ctrl+Shift+Z redoes one step.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.markers()[0].label, QStringLiteral("xy"));
    EXPECT_EQ(field->text(), QStringLiteral("xy"));
    EXPECT_EQ(windowUndos, 0);
    // Two steps, "y" and "z"; two undos and one redo leave the index at 1.
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.index(), 1);
}

// The field's context menu offers the window's undo and redo, not the field's own.
TEST_F(SidebarTest, TheFieldsContextMenuUndoesTheWindowHistory)
{
    state.setMatchConfig(config());
    const Marker m = marker(4);
    state.setMarkers({ m });
    state.setSelectedMarkerID(m.id);
    show();
    MarkerLabelField* field = editor().labelField();
    // Two keystrokes, two steps.
    QTest::keyClicks(field, QStringLiteral("ab"));
    ASSERT_EQ(stack.count(), 2);

    QStringList found;
    // The context menu blocks inside the event send; this zero-delay timer runs within the menu's
    // own loop, so it can read the open popup, trigger undo and close it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* undo = nullptr;
        for (QAction* action : menu->actions()) {
            const QString title = action->text();
            // Titles are matched against the field's translated "&Undo" and "&Redo"; the text
            // after a tab, the shortcut, is cut off, and + or - records whether the action is
            // enabled.
            if (title.startsWith(QLineEdit::tr("&Undo")) || title.startsWith(QLineEdit::tr("&Redo")))
                found << title.section(QLatin1Char('\t'), 0, 0) + (action->isEnabled() ? "+" : "-");
            if (title.startsWith(QLineEdit::tr("&Undo")))
                undo = action;
        }
        if (undo)
            undo->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &event);
    // Undo enabled and redo disabled after two keystrokes; triggering undo took back "b" in the
    // state and the field.
    EXPECT_EQ(found, QStringList({ "&Undo+", "&Redo-" }));
    EXPECT_EQ(state.markers()[0].label, QStringLiteral("a"));
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_EQ(stack.index(), 1);
}

// Makes the file a case chooses at `path` (or picks another path) and gives the path.
using MakeFile = std::function<QString(const QString& path)>;

// The content is written to the path the case is given, and that path is handed back.
MakeFile written(const QByteArray& content)
{
    return [content](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    };
}

// A reader blocked in opening the pipe at `path` is let go (it then reads an empty file),
// so that a test that failed does not also hold the program's exit for ever.
void releaseBlockedReader(const QString& path)
{
    // Opening the write end non-blocking succeeds only when a reader is waiting; opening and
    // closing it lets that reader's open return, and it then sees end of file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

struct ImportCase {
    const char* name;
    MakeFile file; // none: the panel is cancelled
    const char* errorLine; // empty: no error line
    bool replaced;
};

// A CSV import replaces every marker and selects the earliest, as one "Import Markers" step
// whose undo brings back the old markers and selection. Only a regular file of UTF-8 text
// up to 16 MiB with a valid line is imported: anything else changes nothing and says why,
// at once (a pipe without a writer included).
TEST_F(SidebarTest, CSVImport)
{
    // The valid case has a header line, a comment line that is skipped, and two data lines; the
    // extra "1,0" pair on the last line gives a second set. The other cases each break one rule
    // and expect one error line.
    const ImportCase cases[] = {
        { "valid",
            written("startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2\n"
                    "30,Late,2,15,30,3,2\n"
                    "# a comment\n"
                    "12.5,Caf\xc3\xa9,1,40,ad,6,4,1,0\n"),
            "", true },
        { "header only", written("startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2\n"),
            "No valid markers found in CSV.", false },
        { "Latin-1", written("12.5,Caf\xe9,1,40,ad,6,4\n"), "Could not read file: The file is not valid UTF-8 text.",
            false },
        { "a line of 101 sets", written("12.5,a,1,40,ad,6,4\n13,b,1,0,0" + QByteArray(",6,4").repeated(101)),
            "Could not read file: Line 2 has more than 100 sets.", false },
        { "too large",
            [](const QString& path) {
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                EXPECT_TRUE(file.resize(CSVImport::kMaxFileSize + 1)); // sparse: takes no room
                return path;
            },
            "Could not read file: The file is larger than 16 MiB.", false },
        { "pipe",
            [](const QString& path) {
                // A pipe with no writer: a reader opening it would block, so the import must
                // reject it before reading.
                EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                return path;
            },
            "Could not read file: The path is not a regular file.", false },
        { "folder", [](const QString& path) { return QFileInfo(path).path(); },
            "Could not read file: The path is not a regular file.", false },
        { "device", [](const QString&) { return QStringLiteral("/dev/zero"); },
            "Could not read file: The path is not a regular file.", false },
        { "cancelled", nullptr, "", false },
    };
    // Every case's file goes in one temporary folder, removed when it goes out of scope; the
    // folder case passes this folder's own path.
    QTemporaryDir folder;
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from markers A, B and C with C selected, and deletes B as one undo step
        // so the import's step can be seen to come after it.
        const std::vector<Marker> old = threeMarkers();
        state.setSelectedMarkerID(old[2].id);
        show();
        state.removeMarker(old[1].id, &stack);
        ASSERT_EQ(stack.count(), 1);
        // An error line from an earlier import, which only a success hides.
        list().errorLabel()->setText(QStringLiteral("earlier"));
        list().errorLabel()->show();
        const int writes = settings->writes();

        QString path;
        if (c.file) {
            path = c.file(folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".csv")));
            // Only cases with a file give the open panel an answer.
            dialogs.panelAnswers = { path };
        }
        click(sidebar.get(), QStringLiteral("Import markers from CSV"));
        ASSERT_FALSE(dialogs.panels.empty());
        EXPECT_EQ(dialogs.panels.back().panel.title, QStringLiteral("Import markers CSV"));
        // waitFor polls until the import has ended; if it times out, a reader stuck opening the
        // pipe is released so the process can still exit.
        const bool finished = waitFor([&] { return !list().csvImport().isRunning(); });
        if (!finished)
            releaseBlockedReader(path);
        EXPECT_TRUE(finished) << "the read never ended";
        settle();

        // Cancelling leaves the earlier error line, since only a success hides it; every other
        // case expects its own line, or none after a success.
        const QString errorLine = c.file ? QString::fromUtf8(c.errorLine) : QStringLiteral("earlier");
        EXPECT_EQ(list().errorLabel()->isVisibleTo(&list()), !errorLine.isEmpty());
        if (!errorLine.isEmpty()) {
            EXPECT_EQ(list().errorLabel()->text(), errorLine);
        }
        if (c.replaced) {
            // The two imported markers, with the 12.5 s one first.
            ASSERT_EQ(state.markers().size(), 2u);
            EXPECT_EQ(state.markers()[0].label, QStringLiteral("Caf\u00e9"));
            EXPECT_EQ(state.markers()[0].score,
                tennisSets({ { 6, 4, {} }, { 1, 0, {} } }, GamePoint::forty, GamePoint::advantage, 1));
            EXPECT_EQ(state.selectedMarkerID(), state.markers()[0].id) << "the earliest is selected";
            EXPECT_EQ(settings->writes(), writes + 1);
            ASSERT_EQ(stack.count(), 2) << "one step, after the earlier one";
            EXPECT_EQ(stack.undoText(), QStringLiteral("Import Markers"));
            const std::vector<Marker> imported = state.markers();

            stack.undo();
            // Undo brings back A and C, in their old order, with C selected again.
            EXPECT_EQ(state.markers(), (std::vector<Marker> { old[0], old[2] }));
            EXPECT_EQ(state.selectedMarkerID(), old[2].id);
            settle();
            EXPECT_EQ(list().headerLabel()->text(), QStringLiteral("Markers (2)"));
            EXPECT_EQ(editor().labelField()->text(), QStringLiteral("C"));

            stack.redo();
            EXPECT_EQ(state.markers(), imported);
            settle();
            EXPECT_EQ(rows().size(), 2u);
            EXPECT_EQ(editor().labelField()->text(), QStringLiteral("Caf\u00e9"));
        } else {
            EXPECT_EQ(state.markers(), (std::vector<Marker> { old[0], old[2] }));
            EXPECT_EQ(settings->writes(), writes);
            EXPECT_EQ(stack.count(), 1);
        }
        // The view is destroyed and the dialogs and history cleared, so the next case starts from
        // nothing.
        sidebar.reset();
        dialogs.panels.clear();
        stack.clear();
    }
}

// Only the latest of two reads is delivered.
TEST(CSVImportReads, TheLatestRequestWins)
{
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString first = write(QStringLiteral("first.csv"), "1,First,1,0,0,0,0\n2,Two,1,0,0,0,0\n");
    const QString second = write(QStringLiteral("second.csv"), "3,Second,2,0,0,0,0\n");
    CSVImport import;
    std::vector<CSVImport::Result> results;
    QObject::connect(&import, &CSVImport::finished, [&](const CSVImport::Result& r) { results.push_back(r); });
    import.start(first);
    import.start(second);
    // The second start comes before the first read ends, so only its result may be delivered.
    EXPECT_TRUE(waitFor([&] { return !import.isRunning(); }));
    // `finishWorkers` waits for the reads still running, so a late result from the first would
    // have arrived before the count is checked.
    ASSERT_TRUE(finishWorkers()) << "the first read has ended too";
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].markers.size(), 1u);
    EXPECT_EQ(results[0].markers[0].label, QStringLiteral("Second"));

    // `read` runs on the calling thread and returns its result; a missing file gives no markers
    // and a non-empty read error.
    const CSVImport::Result missing = CSVImport::read(folder.filePath(QStringLiteral("missing.csv")));
    EXPECT_TRUE(missing.markers.empty());
    EXPECT_TRUE(missing.readError && !missing.readError->isEmpty());
}

// A long list makes the rows in view and the ones the keyboard reaches next (the first and
// the last), wherever it is scrolled; each row shows the marker of its place, and the
// selection where the model has it.
TEST_F(SidebarTest, OnlyTheRowsInViewAreMade)
{
    const std::vector<Marker> markers = manyMarkers(1000);
    show();
    for (const double share : { 0.0, 0.5, 1.0 }) {
        SCOPED_TRACE(share);
        QScrollBar* bar = sidebar->scrollArea()->verticalScrollBar();
        // Scrolls to the top, the middle and the bottom in turn.
        bar->setValue(int(bar->maximum() * share));
        settle();
        const std::map<qsizetype, MarkerRowView*> made = madeRows();
        const auto [first, last] = rowsInView();
        for (qsizetype i = first; i <= last; ++i)
            EXPECT_TRUE(made.count(i)) << "row " << i << " in view";
        // Row 0 and row 999 are made wherever the list is scrolled, so Tab and Shift+Tab can enter
        // the list from either end.
        EXPECT_TRUE(made.count(0) && made.count(999));
        // Fewer than 40 of the 1000 rows exist at once.
        EXPECT_LT(made.size(), 40u) << "of 1000";

        // The selection follows the model, also onto a row made later.
        const qsizetype middle = (first + last) / 2;
        // Selecting in the model updates the made rows at once, without settle.
        state.setSelectedMarkerID(markers[size_t(middle)].id);
        for (const auto& [index, row] : made)
            EXPECT_EQ(row->isSelected(), index == middle) << index;
        // The name is the label and the h:mm:ss time; marker i is at 10 + i seconds.
        EXPECT_EQ(made.at(middle)->accessibleName(),
            QStringLiteral("M %1, %2").arg(middle).arg(TimeFormatter::hmmss(10.0 + double(middle))));
    }
}

// Re-scoring, renaming or moving one marker repaints its row alone and makes no row; adding
// or deleting one gives one row a marker it did not show, while the others keep theirs.
TEST_F(SidebarTest, AChangeToOneMarkerTouchesOneRow)
{
    const std::vector<Marker> markers = manyMarkers(1000);
    show();
    settle();
    // Maps each made row to the marker it shows, so a later call reveals rows made, removed or
    // given another marker.
    const auto shown = [this] {
        std::map<MarkerRowView*, QUuid> byRow;
        for (MarkerRowView* row : rows())
            byRow[row] = row->marker().id;
        return byRow;
    };
    // Counts the paint events of every row.
    struct Paints final : QObject {
        // Paint events per row; cleared before each edit.
        std::map<QObject*, int> count;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<MarkerRowView*>(watched))
                ++count[watched];
            return false;
        }
    } paints;
    qApp->installEventFilter(&paints);

    // Three edits of marker 3, each one undo step: score, label, time.
    const std::function<void()> edits[] = {
        [&] { state.updateMarkerScore(markers[3].id, tennisScore(5, 4), &stack); },
        [&] { state.updateMarkerLabel(markers[3].id, QStringLiteral("Break"), &stack); },
        [&] { state.updateMarkerTime(markers[3].id, 13.5, &stack); },
    };
    for (const auto& edit : edits) {
        const std::map<MarkerRowView*, QUuid> before = shown();
        // Row 3 is near the top and made at the start of the list.
        MarkerRowView* touched = madeRows().at(3);
        paints.count.clear();
        edit();
        settle();
        EXPECT_EQ(shown(), before) << "no row made or given another marker";
        // Exactly one paint event, on row 3 alone.
        EXPECT_EQ(paints.count, (std::map<QObject*, int> { { touched, 1 } }));
    }
    // After re-scoring to 5-4 the row's description is its score badge.
    EXPECT_EQ(madeRows().at(3)->accessibleDescription(), QStringLiteral("5-4 [0/0]"));

    // Counts rows that are new or show a marker other than before.
    const auto rebound
        = [](const std::map<MarkerRowView*, QUuid>& before, const std::map<MarkerRowView*, QUuid>& after) {
              int count = 0;
              for (const auto& [row, id] : after)
                  count += !before.count(row) || before.at(row) != id;
              return count;
          };
    std::map<MarkerRowView*, QUuid> before = shown();
    // At 14.5 s the new marker falls between index 4 (14 s) and index 5 (15 s), so it takes index
    // 5 and is selected.
    state.setCurrentTime(14.5);
    state.addMarkerAtCurrentTime(&stack);
    settle();
    EXPECT_EQ(madeRows().at(5)->marker().id, state.selectedMarkerID());
    // The indices after the new marker shift by one, but each other row keeps its marker, so only
    // one row changes.
    EXPECT_EQ(rebound(before, shown()), 1);

    before = shown();
    state.removeMarker(markers[2].id, &stack);
    settle();
    // Called for its checks that every made row still agrees with its index and place.
    madeRows();
    // Removing marker 2 shifts the rest up, so at most one row, at the bottom of the view, gets a
    // new marker.
    EXPECT_LE(rebound(before, shown()), 1) << "at most the row coming into view";
    qApp->removeEventFilter(&paints);
}

// Tab and Shift+Tab walk the whole list, row by row, scrolling it, though only the rows in
// view were made to begin with.
TEST_F(SidebarTest, TheKeyboardReachesRowsBeyondTheView)
{
    const std::vector<Marker> markers = manyMarkers(200);
    state.setSelectedMarkerID(markers[0].id);
    show();
    sidebar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get(), kHangMs));
    // Row 40 is out of view, and not made, at first.
    const qsizetype target = 40;
    ASSERT_FALSE(madeRows().count(target)) << "out of view at first";

    rows().front()->setFocus(Qt::TabFocusReason);
    // Each row has two Tab stops, the row and its delete button, so 80 Tabs from row 0 land on row
    // 40.
    for (qsizetype i = 0; i < 2 * target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const auto* focused = qobject_cast<MarkerRowView*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->marker().id, markers[target].id);
    auto [first, last] = rowsInView();
    EXPECT_TRUE(first <= target && target <= last) << "scrolled into view";
    // Shift+Tab from row 40 goes back to row 39's delete button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), madeRows().at(target - 1)->deleteButton());

    // Scrolled far away meanwhile, Tab goes on from the focused row.
    QScrollBar* bar = sidebar->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    // Tab from row 39's delete button goes on to row 40 though the view now shows the list's end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), madeRows().at(target));

    // From the field after the list, Shift+Tab comes back in at the last row.
    editor().labelField()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), madeRows().at(199)->deleteButton());
    std::tie(first, last) = rowsInView();
    // The list scrolled so that row 199, the last, is in view.
    EXPECT_EQ(last, 199);
}

// Every control says what it does for which team or set, and Tab reaches them in the order
// the column shows them.
TEST_F(SidebarTest, ControlsAreNamedAndReachedByTab)
{
    const std::vector<Marker> markers = threeMarkers();
    state.setSelectedMarkerID(markers[0].id);
    show();
    expandInitialScore();
    settle();
    // Every button in the sidebar, of any class, has an accessible name.
    for (const QAbstractButton* button : sidebar->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->metaObject()->className();
    EXPECT_EQ(rows()[0]->accessibleName(), QStringLiteral("A, 0:10"));

    sidebar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sidebar.get(), kHangMs));
    sidebar->exportButton()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Walks the focus chain until it comes back to the export button, stopping after at most 200
    // steps.
    for (int i = 0; i < 200; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (i > 0 && focus == sidebar->exportButton())
            break;
        reached << focus->accessibleName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The names must appear in this relative order; other stops may come between them.
    const QStringList expectedInOrder { "Export Video", "Initial Score", "Set 1 Team 1 up", "Team 1 Serving",
        "Team 2 Ad", "Add marker at current time (M)", "Import markers from CSV", "A, 0:10", "Delete marker A",
        "C, 0:30", "Delete marker C", "Label", "Set 1 Team 1 down", "Team 1 15", "Team 2 Set Serve" };
    // Each name is searched after the previous one found. A missing name gives -1, which fails the
    // check while `at` stays put, so the later names are still checked.
    qsizetype at = -1;
    for (const QString& name : expectedInOrder) {
        const qsizetype found = reached.indexOf(name, at + 1);
        EXPECT_GT(found, at) << name.toStdString() << " in " << reached.join(" | ").toStdString();
        at = std::max(at, found);
    }
}

} // namespace
