/*
 * Drives AppState's marker edits through a QUndoStack and checks the list order, the selection,
 * the saved session and the command history that result. The fixture installs counting settings
 * before the state is built and seeds three markers, two of them sharing start time 10, so the
 * order among equal times is visible. Each test calls an edit, with or without a stack. It then
 * reads the markers both from the state and from the JSON stored under kSessionKey, to show the
 * two agree. Table-driven tests reset the list, the stack and the save count for each row, because
 * SetUp runs once per test and not once per row.
 */
#include "Models/AppState.h"
#include "Models/Persistence.h"
#include "Models/ScoringEngine.h"
#include "Platform/Json.h"
#include "StateFixtures.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace StateFixtures;

namespace {

// Reduces a list to its ids in order, so order checks compare only identity and position and not
// every field.
std::vector<QUuid> ids(const std::vector<Marker>& markers)
{
    std::vector<QUuid> out;
    for (const Marker& m : markers)
        out.push_back(m.id);
    return out;
}

// The markers of the saved session, read back.
std::vector<Marker> storedMarkers(const Settings& settings)
{
    // Parses the stored session text and maps its "markers" array back to Marker values, so a test
    // can compare what was saved with what the state holds.
    return Json::Reader::parse(settings.dataValue(kSessionKey))
        .at(QStringLiteral("markers"))
        .map<Marker>([](const Json::Reader& m) { return m.as<Marker>(); });
}

// The list up to the order of markers with equal start times.
std::vector<Marker> canonical(std::vector<Marker> markers)
{
    // Sorts by start time and then by id text, so two lists compare equal whenever they differ
    // only in the order of equal start times. An undo can restore a marker to a different slot
    // among ties: b, a, c instead of a, b, c.
    std::sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) {
        return a.startTime != b.startTime ? a.startTime < b.startTime : a.id.toString() < b.id.toString();
    });
    return markers;
}

struct OperationsTest : ::testing::Test {
    // Declared before the state because members are built in declaration order, so the counting
    // settings are in place before AppState exists. The tests read writes() as the number of
    // session saves.
    std::shared_ptr<CountingSettings> settings = installSettings();
    AppState state;
    QUndoStack stack;
    // a and b both start at 10 s and c at 20 s, so inserts among ties and reorders past c can both
    // be checked.
    Marker a = marker(10, 1, QStringLiteral("A"));
    Marker b = marker(10, 2, QStringLiteral("B"));
    Marker c = marker(20, 3, QStringLiteral("C"));

    // Fills the list with setMarkers, which pushes no step, so every test starts with an empty
    // stack.
    void SetUp() override { state.setMarkers({ a, b, c }); }
};

TEST_F(OperationsTest, AddKeepsStartTimeOrderAndSelectsTheNewMarker)
{
    // Start time 10 equals a's and b's, so the first add shows a new marker goes after the
    // existing ones with the same time. The second add, at -1, goes before every marker.
    const Marker same = marker(10, 7);
    const Marker first = marker(-1, 8);
    state.addMarker(same, &stack);
    EXPECT_EQ(ids(state.markers()), (std::vector<QUuid> { a.id, b.id, same.id, c.id })) << "after equal start times";
    EXPECT_EQ(state.selectedMarkerID(), same.id);
    EXPECT_EQ(settings->writes(), 1);
    // With no stack the add still inserts, selects and saves, so the save count goes from 1 to 2.
    state.addMarker(first, nullptr);
    EXPECT_EQ(state.markers().front().id, first.id);
    EXPECT_EQ(state.selectedMarkerID(), first.id);
    EXPECT_EQ(settings->writes(), 2);
    EXPECT_EQ(storedMarkers(*settings), state.markers());
}

// One row of the undo/redo table: the edit to make, and the command text the stack must show for
// it.
struct OperationCase {
    const char* name;
    std::function<void(OperationsTest&)> run;
    const char* actionName;
};

// One command per operation, named after it; undo and redo each restore their side and
// each saves the session.
TEST_F(OperationsTest, EachOperationUndoesAndRedoes)
{
    const std::vector<OperationCase> cases = {
        { "add", [](OperationsTest& t) { t.state.addMarker(marker(15, 9), &t.stack); }, "Add Marker" },
        { "delete", [](OperationsTest& t) { t.state.removeMarker(t.a.id, &t.stack); }, "Delete Marker" },
        { "score", [](OperationsTest& t) { t.state.updateMarkerScore(t.b.id, tennisScore(6, 4), &t.stack); },
            "Edit Score" },
        { "score of the other kind",
            [](OperationsTest& t) {
                // A PointScoreState rather than the value tennisScore gives, so a change of score
                // kind must also be one "Edit Score" step.
                t.state.updateMarkerScore(t.b.id, PointScoreState { {}, { 3, 1 }, 2 }, &t.stack);
            },
            "Edit Score" },
        { "move", [](OperationsTest& t) { t.state.updateMarkerTime(t.c.id, 1, &t.stack); }, "Move Marker" },
        { "rename", [](OperationsTest& t) { t.state.updateMarkerLabel(t.a.id, QStringLiteral("Set point"), &t.stack); },
            "Rename Marker" },
        { "clear label", [](OperationsTest& t) { t.state.updateMarkerLabel(t.a.id, std::nullopt, &t.stack); },
            "Rename Marker" },
    };
    for (const OperationCase& op : cases) {
        // The fixture sets up once for the whole table, so each row restores the three markers,
        // empties the stack and zeroes the save count itself.
        state.setMarkers({ a, b, c });
        stack.clear();
        const std::vector<Marker> before = state.markers();
        settings->resetCounts();

        op.run(*this);
        const std::vector<Marker> after = state.markers();
        // Compared up to the order of ties, so a row counts as a change only if some marker really
        // differs and not because one moved among equal times.
        EXPECT_NE(canonical(after), canonical(before)) << op.name;
        ASSERT_EQ(stack.count(), 1) << op.name;
        EXPECT_EQ(stack.text(0), QString::fromUtf8(op.actionName)) << op.name;
        // The edit, its undo and its redo each save once, so the count reaches 1, 2 and 3 in turn.
        EXPECT_EQ(settings->writes(), 1) << op.name;

        stack.undo();
        EXPECT_EQ(canonical(state.markers()), canonical(before)) << op.name;
        EXPECT_EQ(settings->writes(), 2) << op.name;
        // After the undo, the saved session must match the restored list, not the edited one.
        EXPECT_EQ(storedMarkers(*settings), state.markers()) << op.name;

        stack.redo();
        EXPECT_EQ(canonical(state.markers()), canonical(after)) << op.name;
        EXPECT_EQ(settings->writes(), 3) << op.name;
        EXPECT_EQ(storedMarkers(*settings), state.markers()) << op.name;
    }
}

// A pin dragged on the timeline: the start time changes in place, with no step and no sort.
void dragPin(AppState& state, const QUuid& id, double time)
{
    // modifyMarkers hands out the list for direct edits. Nothing here re-sorts it or pushes a
    // step, so the change is invisible to the stack.
    state.modifyMarkers([&](std::vector<Marker>& markers) {
        for (Marker& m : markers)
            if (m.id == id)
                m.startTime = time;
    });
}

// A row of the restore table. step makes one undoable edit and returns the id of its marker.
// change alters that marker with no step: in round 1 after the step, in round 2 after its undo.
struct RestoreCase {
    const char* name;
    std::function<QUuid(OperationsTest&)> step; // gives the marker it acts on
    std::function<void(OperationsTest&, const QUuid&, int round)> change; // made without a step
};

// An undo restores what its step took away and a redo what the undo took away, as they are
// when the undo or redo runs: a change made in between without a step of its own is kept.
// (Press "m" at 10 s, drag its pin to 30 s, undo, redo: the marker is back at 30 s.)
TEST_F(OperationsTest, UndoAndRedoRestoreWhatTheyTookAway)
{
    // Drags to 31 s in round 1 and to 32 s in round 2, so each round's change differs from the
    // other round and from every start time in the fixture.
    const auto pin = [](OperationsTest& t, const QUuid& id, int round) { dragPin(t.state, id, 30 + round); };
    const RestoreCase cases[] = {
        { "add",
            [](OperationsTest& t) {
                const Marker added = marker(15, 9);
                t.state.addMarker(added, &t.stack);
                return added.id;
            },
            pin },
        { "delete",
            [](OperationsTest& t) {
                t.state.removeMarker(t.a.id, &t.stack);
                return t.a.id;
            },
            pin },
        { "score",
            [](OperationsTest& t) {
                t.state.updateMarkerScore(t.b.id, tennisScore(6, 4), &t.stack);
                return t.b.id;
            },
            [](OperationsTest& t, const QUuid& id, int round) {
                t.state.updateMarkerScore(id, tennisScore(round, round), nullptr);
            } },
        { "move",
            [](OperationsTest& t) {
                t.state.updateMarkerTime(t.c.id, 5, &t.stack);
                return t.c.id;
            },
            pin },
        { "rename",
            [](OperationsTest& t) {
                t.state.updateMarkerLabel(t.a.id, QStringLiteral("Set point"), &t.stack);
                return t.a.id;
            },
            [](OperationsTest& t, const QUuid& id, int round) {
                t.state.updateMarkerLabel(id, QStringLiteral("Match point %1").arg(round), nullptr);
            } },
    };
    for (const RestoreCase& op : cases) {
        SCOPED_TRACE(op.name);
        state.setMarkers({ a, b, c });
        // Each row starts from the seeded list, but the stack is not cleared, so the step's own
        // count of 1 relies on the earlier rows' undo leaving nothing to redo.
        const QUuid id = op.step(*this);
        ASSERT_EQ(stack.count(), 1);

        // Between the step and its undo (a deleted marker is not there to change).
        op.change(*this, id, 1);
        // Taken after the unrecorded change. The redo must bring back this state, so it cannot
        // replay a copy saved when the step first ran.
        const std::vector<Marker> beforeUndo = canonical(state.markers());
        stack.undo();
        stack.redo();
        EXPECT_EQ(canonical(state.markers()), beforeUndo) << "the redo brings back what the undo took away";

        // Between the undo and the redo (an added marker is not there to change).
        stack.undo();
        // For "delete" the marker is back after the undo, and for "add" it is gone, so round 2
        // changes whichever side now holds the marker.
        op.change(*this, id, 2);
        const std::vector<Marker> beforeRedo = canonical(state.markers());
        stack.redo();
        stack.undo();
        // Redo then undo must land on the list as it stood just before the redo, round 2's change
        // included.
        EXPECT_EQ(canonical(state.markers()), beforeRedo) << "the undo brings back what the redo took away";
    }
}

TEST_F(OperationsTest, WithoutAStackTheEditStillHappensAndSaves)
{
    // Every edit passes no stack, yet each one still saves, so the count rises by one per edit.
    const std::function<void()> edits[] = {
        [&] { state.removeMarker(a.id, nullptr); },
        [&] { state.updateMarkerScore(b.id, tennisScore(5, 5), nullptr); },
        [&] { state.updateMarkerTime(c.id, 2, nullptr); },
        [&] { state.updateMarkerLabel(b.id, QStringLiteral("x"), nullptr); },
    };
    int saves = 0;
    for (const auto& edit : edits) {
        edit();
        EXPECT_EQ(settings->writes(), ++saves);
    }
    // With a removed, b (10 s) and c remain. c, moved to 2 s, now comes first: worked order c, b.
    ASSERT_EQ(state.markers().size(), 2u);
    EXPECT_EQ(state.markers()[0].id, c.id);
    EXPECT_EQ(state.markers()[1].score, tennisScore(5, 5));
    EXPECT_EQ(state.markers()[1].label, QStringLiteral("x"));
    EXPECT_EQ(storedMarkers(*settings), state.markers());
}

TEST_F(OperationsTest, DeletingAndUndoingKeepsTheSelectionConsistent)
{
    // Selects b first, so deleting a tests that another marker's deletion leaves the selection
    // alone.
    state.setSelectedMarkerID(b.id);
    state.removeMarker(a.id, &stack);
    EXPECT_EQ(state.selectedMarkerID(), b.id) << "another marker's deletion keeps the selection";

    // The undo re-adds a and moves the selection from b to it.
    stack.undo();
    EXPECT_EQ(ids(state.markers()), (std::vector<QUuid> { b.id, a.id, c.id })) << "comes back last among equal times";
    EXPECT_EQ(state.selectedMarkerID(), a.id) << "the restored marker is selected";

    // a is selected at this point, so deleting it must clear the selection.
    state.removeMarker(a.id, &stack);
    EXPECT_FALSE(state.selectedMarkerID()) << "deleting the selected marker clears the selection";
}

TEST_F(OperationsTest, UnknownIdChangesNothing)
{
    // A fresh random id matches no marker, so each edit below must change nothing, push no step
    // and save nothing.
    const QUuid unknown = QUuid::createUuid();
    state.setSelectedMarkerID(b.id);
    settings->resetCounts();
    state.removeMarker(unknown, &stack);
    state.updateMarkerScore(unknown, tennisScore(1, 1), &stack);
    state.updateMarkerTime(unknown, 1, &stack);
    state.updateMarkerLabel(unknown, QStringLiteral("x"), &stack);
    EXPECT_EQ(state.markers(), (std::vector<Marker> { a, b, c }));
    EXPECT_EQ(state.selectedMarkerID(), b.id);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(settings->writes(), 0);
}

TEST_F(OperationsTest, DuplicateIdsActOnTheFirstEntry)
{
    // The twin keeps c's id but starts at 30 s, so it sorts after c to index 3, and an edit by
    // that id must change index 2.
    Marker twin = c;
    twin.startTime = 30;
    state.addMarker(twin, &stack);
    ASSERT_EQ(state.markers().size(), 4u);
    state.updateMarkerLabel(c.id, QStringLiteral("first"), &stack);
    EXPECT_EQ(state.markers()[2].label, QStringLiteral("first"));
    EXPECT_EQ(state.markers()[3].label, QStringLiteral("C"));
}

TEST_F(OperationsTest, FindMarkerGivesTheFirstWithTheId)
{
    // Two entries share b's id, since setMarkers keeps duplicates. findMarker must return the
    // address of the first.
    state.setMarkers({ a, b, b });
    EXPECT_EQ(state.findMarker(QUuid::createUuid()), nullptr);
    EXPECT_EQ(state.findMarker(a.id), &state.markers()[0]);
    EXPECT_EQ(state.findMarker(b.id), &state.markers()[1]) << "the first of two with that id";
}

TEST_F(OperationsTest, MovingResortsAndUndoMovesBack)
{
    // Moving a from 10 s to 25 s puts it after c (20 s). The undo returns it to 10 s, after b,
    // because a restored marker comes last among equal times.
    state.updateMarkerTime(a.id, 25, &stack);
    EXPECT_EQ(ids(state.markers()), (std::vector<QUuid> { b.id, c.id, a.id }));
    stack.undo();
    EXPECT_EQ(ids(state.markers()), (std::vector<QUuid> { b.id, a.id, c.id }));
    EXPECT_EQ(state.markers()[1].startTime, 10);
}

// An undo must never bring a marker of another match into the list that replaced it.
TEST_F(OperationsTest, ReplacingTheListClearsTheUndoHistory)
{
    // Three ways to replace the whole list. Each one must empty the stack, so the two earlier
    // steps can never act on markers they never saw.
    const std::vector<std::pair<const char*, std::function<void(AppState&)>>> replacements = {
        { "whole list", [](AppState& s) { s.setMarkers({ marker(3) }); } },
        { "reset", [](AppState& s) { s.reset(); } },
        { "restored session",
            [](AppState& s) {
                // A second state saves its single marker as the session. load then restores that
                // session into the tested state, replacing its list.
                AppState other;
                other.setMarkers({ marker(4) });
                Persistence::save(other);
                Persistence::load(s);
            } },
    };
    for (const auto& [name, replace] : replacements) {
        state.setMarkers({ a, b, c });
        state.removeMarker(a.id, &stack);
        state.updateMarkerLabel(b.id, QStringLiteral("x"), &stack);
        ASSERT_EQ(stack.count(), 2) << name;

        replace(state);
        const std::vector<Marker> replaced = state.markers();
        EXPECT_EQ(stack.count(), 0) << name;
        // With an empty stack the undo does nothing, so the replacement list must stand.
        stack.undo();
        EXPECT_EQ(state.markers(), replaced) << name;
    }
}

// A CSV import is one step: the imported list with its earliest marker selected; its undo
// brings back the list and the selection it replaced, its redo the import. The history
// before it stays, and each run is one whole-list change, saved.
TEST_F(OperationsTest, ImportIsOneUndoableStep)
{
    // An earlier step and a non-default selection, so the test can show both survive beneath the
    // import step.
    const Marker added = marker(15, 5, QStringLiteral("added"));
    state.addMarker(added, &stack);
    state.setSelectedMarkerID(c.id);
    const std::vector<Marker> before = state.markers();
    const Marker early = marker(2, 1, QStringLiteral("early")), late = marker(40, 2, QStringLiteral("late"));
    int listChanges = 0, selectionChanges = 0;
    // Counting the signals shows the import, its undo and its redo each emit markersChanged once,
    // not once per marker.
    QObject::connect(&state, &AppState::markersChanged, [&] { ++listChanges; });
    QObject::connect(&state, &AppState::selectedMarkerIDChanged, [&] { ++selectionChanges; });
    // Zeroes the save count after the add, so the import's own save is counted as 1.
    settings->resetCounts();

    state.importMarkers({ early, late }, &stack);
    EXPECT_EQ(state.markers(), (std::vector<Marker> { early, late }));
    EXPECT_EQ(state.selectedMarkerID(), early.id);
    ASSERT_EQ(stack.count(), 2) << "the earlier step stays";
    EXPECT_EQ(stack.undoText(), QStringLiteral("Import Markers"));
    EXPECT_EQ(settings->writes(), 1);
    EXPECT_EQ(storedMarkers(*settings), (std::vector<Marker> { early, late }));
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(selectionChanges, 1);

    stack.undo();
    EXPECT_EQ(state.markers(), before);
    EXPECT_EQ(state.selectedMarkerID(), c.id);
    EXPECT_EQ(settings->writes(), 2);
    EXPECT_EQ(storedMarkers(*settings), before);
    EXPECT_EQ(listChanges, 2);

    stack.redo();
    EXPECT_EQ(state.markers(), (std::vector<Marker> { early, late }));
    EXPECT_EQ(state.selectedMarkerID(), early.id);
    EXPECT_EQ(settings->writes(), 3);
    EXPECT_EQ(listChanges, 3);

    // Undoing the import, then the "Add Marker" made before it.
    stack.undo();
    EXPECT_EQ(stack.undoText(), QStringLiteral("Add Marker"));
    stack.undo();
    EXPECT_EQ(state.markers(), (std::vector<Marker> { a, b, c }));
}

// What changed in the imported list before its undo comes back with the redo.
TEST_F(OperationsTest, RedoOfAnImportKeepsWhatChangedInIt)
{
    const Marker early = marker(2), late = marker(40);
    state.importMarkers({ early, late }, &stack);
    // Changes made after the import without a step: a drag of the early marker to 50 s and a new
    // selection. The redo must bring both back.
    dragPin(state, early.id, 50);
    state.setSelectedMarkerID(late.id);
    const std::vector<Marker> beforeUndo = state.markers();
    stack.undo();
    EXPECT_EQ(state.markers(), (std::vector<Marker> { a, b, c }));
    stack.redo();
    EXPECT_EQ(state.markers(), beforeUndo);
    EXPECT_EQ(state.selectedMarkerID(), late.id);
}

TEST_F(OperationsTest, ImportWithoutAStackOrMarkers)
{
    // A command already on the stack shows two things: an empty import adds no step, and an import
    // given no stack leaves the history as it is.
    stack.push(new QUndoCommand(QStringLiteral("earlier")));
    settings->resetCounts();
    state.importMarkers({}, &stack);
    EXPECT_EQ(state.markers(), (std::vector<Marker> { a, b, c })) << "an empty list changes nothing";
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(settings->writes(), 0);

    const Marker only = marker(7);
    state.importMarkers({ only }, nullptr);
    EXPECT_EQ(state.markers(), std::vector<Marker> { only });
    EXPECT_EQ(state.selectedMarkerID(), only.id);
    EXPECT_EQ(stack.count(), 1) << "no step, and the history stays";
    EXPECT_EQ(settings->writes(), 1);
}

// The new marker of the add key and buttons: at the playhead with the score in force,
// numbered by the count of markers (so a number can come back after a deletion).
TEST_F(OperationsTest, AddingAtThePlayheadCarriesTheScoreInForce)
{
    settings->resetCounts();
    // With a playhead at 12 s but no match configuration, the add does nothing at all.
    state.setCurrentTime(12);
    state.addMarkerAtCurrentTime(&stack);
    EXPECT_EQ(stack.count(), 0) << "nothing without a match configuration";
    EXPECT_EQ(state.markers(), (std::vector<Marker> { a, b, c }));
    EXPECT_EQ(settings->writes(), 0);

    state.setMatchConfig(config());
    state.addMarkerAtCurrentTime(&stack);
    ASSERT_EQ(state.markers().size(), 4u);
    // At 12 s the new marker goes after a and b (10 s) and before c (20 s), at index 2.
    const Marker& added = state.markers()[2];
    EXPECT_EQ(added.startTime, 12);
    EXPECT_EQ(added.score, a.score) << "the first of the two markers at 10 s is in force";
    // Numbered by the count of markers after the add: 3 existing + 1 = 4.
    EXPECT_EQ(added.label, QStringLiteral("Marker 4"));
    EXPECT_EQ(state.selectedMarkerID(), added.id);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Add Marker"));
    EXPECT_EQ(settings->writes(), 1);

    // After a is deleted three markers remain, so the next add is again numbered 4. At 0 s it
    // comes before every marker and takes the configuration's initial score.
    state.removeMarker(a.id, &stack);
    state.setCurrentTime(0);
    state.addMarkerAtCurrentTime(nullptr);
    EXPECT_EQ(state.markers().front().label, QStringLiteral("Marker 4"));
    EXPECT_EQ(state.markers().front().score, ScoringEngine::getInitialScore(config())) << "before every marker";
}

TEST(AppStateOperations, UndoAfterTheStateIsGoneDoesNothing)
{
    installSettings();
    QUndoStack stack;
    {
        AppState state;
        // The state is destroyed here while its command stays on the stack.
        state.addMarker(marker(1), &stack);
    }
    // Undo and redo after the state is gone must do nothing, and the command stays counted.
    stack.undo();
    stack.redo();
    EXPECT_EQ(stack.count(), 1);
}

} // namespace
