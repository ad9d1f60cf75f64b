/*
 * Checks ScoreBindings, which turn a score binding, or an AppState, into bindings for one set, its
 * tie-break, the current game of either score kind, the initial score and a marker's score and
 * label. The first tests wrap a score in an Owner from SidebarFixtures, which counts the writes
 * that reach it, then read and write through the derived bindings as the editors' widgets do. Set
 * and tie-break bindings go by a set index, and game bindings by the score's kind; a write through
 * an index the score lacks, or for the other kind, never reaches the owner. The fixture tests bind
 * to AppState and count undo steps on a QUndoStack and saves in CountingSettings.
 */
#include "Sidebar/ScoreBindings.h"
#include "Models/AppState.h"
#include "Models/ScoringEngine.h"
#include "SidebarFixtures.h"

#include <QUndoStack>

#include <gtest/gtest.h>

using namespace SidebarFixtures;

namespace {

using ScoreOwner = Owner<SportScoreState>;

// The set editor's steps, each made through the set's binding the way its steppers make them.
TEST(SetBinding, EachCountChangeReappliesTheTiebreakRule)
{
    // Team counts change through the set binding and the tie-break through its own binding, as the
    // set editor's steppers do.
    enum class Action { team1Up, team2Up, team2Down, tiebreakUp, tiebreakDown };
    // Each row gives a start set, one step, the set stored after it and what the tie-break binding
    // then reads. For example "7-6 (4), team 2 down" stores 7-5 with no tie-break, and "7-5, team
    // 2 up" returns to 7-6 still without one, so the 4 is not brought back.
    const struct {
        const char* name;
        SetScore start;
        Action action;
        SetScore result;
        qint64 tiebreakShown;
    } rows[] = {
        { "6-6, team 1 up", { 6, 6, {} }, Action::team1Up, { 7, 6, {} }, 0 },
        { "7-6, tie-break up", { 7, 6, {} }, Action::tiebreakUp, { 7, 6, 1 }, 1 },
        { "7-6 (4), team 2 down", { 7, 6, 4 }, Action::team2Down, { 7, 5, {} }, 0 },
        { "7-5, team 2 up", { 7, 5, {} }, Action::team2Up, { 7, 6, {} }, 0 },
        { "7-6 (4), team 1 up", { 7, 6, 4 }, Action::team1Up, { 8, 6, {} }, 0 },
        { "8-6, team 2 up", { 8, 6, {} }, Action::team2Up, { 8, 7, {} }, 0 },
        { "7-6 (1), tie-break down", { 7, 6, 1 }, Action::tiebreakDown, { 7, 6, 0 }, 0 },
        { "25-24 (3), team 1 up", { 25, 24, 3 }, Action::team1Up, { 26, 24, {} }, 0 },
    };
    for (const auto& row : rows) {
        for (const bool tennis : { true, false }) {
            SCOPED_TRACE(std::string(row.name) + (tennis ? " tennis" : " points"));
            // Set 0 stays 6-4 and only index 1 is edited, so comparing the whole score afterwards
            // also proves the other set was left alone.
            const std::vector<SetScore> start { { 6, 4, {} }, row.start };
            ScoreOwner owner { tennis ? tennisSets(start, GamePoint::thirty, GamePoint::deuce, 2)
                                      : pointsScore(start, 8, 5, 2) };
            const Binding<SetScore> set = ScoreBindings::setBinding(owner.binding(), 1);
            const Binding<qint64> tiebreak = ScoreBindings::tiebreakBinding(owner.binding(), 1);
            SetScore changed = set.get();
            switch (row.action) {
            case Action::team1Up:
                ++changed.team1;
                set.set(changed);
                break;
            case Action::team2Up:
                ++changed.team2;
                set.set(changed);
                break;
            case Action::team2Down:
                --changed.team2;
                set.set(changed);
                break;
            case Action::tiebreakUp:
                tiebreak.set(tiebreak.get() + 1);
                break;
            case Action::tiebreakDown:
                tiebreak.set(tiebreak.get() - 1);
                break;
            }
            // One write per step, even when a count change also drops the tie-break: both land in
            // the same write.
            EXPECT_EQ(owner.writes, 1);
            const std::vector<SetScore> expected { { 6, 4, {} }, row.result };
            EXPECT_EQ(owner.value,
                tennis ? tennisSets(expected, GamePoint::thirty, GamePoint::deuce, 2) : pointsScore(expected, 8, 5, 2))
                << "kind, other sets, game and serve kept";
            // At 7-6 with no tie-break stored the binding reads 0; after tie-break down from 1 it
            // reads the stored 0.
            EXPECT_EQ(tiebreak.get(), row.tiebreakShown);
        }
    }
}

// A row that outlived its set reads 0-0 and changes nothing.
TEST(SetBinding, AnIndexTheScoreNoLongerHasReadsZeroAndIgnoresWrites)
{
    ScoreOwner owner { tennisSets({ { 7, 6, 3 } }) };
    // Index 1 and 5 lie past the single set, and -1 lies before it; each must read an empty set
    // and a zero tie-break.
    for (const qint64 index : { qint64(1), qint64(5), qint64(-1) }) {
        const Binding<SetScore> set = ScoreBindings::setBinding(owner.binding(), index);
        const Binding<qint64> tiebreak = ScoreBindings::tiebreakBinding(owner.binding(), index);
        EXPECT_EQ(set.get(), SetScore {}) << index;
        EXPECT_EQ(tiebreak.get(), 0) << index;
        set.set({ 7, 6, 2 });
        tiebreak.set(4);
    }
    EXPECT_EQ(owner.writes, 0);

    // The row of a set that is removed after the binding was made.
    const Binding<SetScore> second = ScoreBindings::setBinding(owner.binding(), 0);
    // Assigning the value directly bypasses the binding, which is why the write count is still 0
    // after it.
    owner.value = tennisSets({});
    second.set({ 1, 0, {} });
    EXPECT_EQ(owner.writes, 0);
    EXPECT_EQ(owner.value, tennisSets({}));
}

// A score never changes kind through an editor: the game binding of the other kind reads a
// stand-in and drops its writes, on either side.
TEST(GameBindings, AWriteForTheOtherKindIsDropped)
{
    const SportScoreState tennis = tennisSets({ { 3, 2, {} } }, GamePoint::forty, GamePoint::advantage, 2);
    const SportScoreState points = pointsScore({ { 20, 18, {} } }, 4, 9, 2);
    // The value the point-game binding is given to return when the score is tennis.
    const PointScoreState drawn { { { 1, 1, {} } }, { 7, 7 }, 1 };

    ScoreOwner owner { tennis };
    const Binding<ScoreState> tennisGame = ScoreBindings::tennisGameBinding(owner.binding());
    const Binding<PointScoreState> pointGame = ScoreBindings::pointGameBinding(owner.binding(), drawn);
    EXPECT_EQ(SportScoreState(tennisGame.get()), tennis);
    EXPECT_EQ(pointGame.get(), drawn);
    // A points write on a tennis score is dropped, so the score never changes kind through an
    // editor.
    pointGame.set(drawn);
    EXPECT_EQ(owner.writes, 0) << "points write on a tennis score";
    ScoreState changed = tennisGame.get();
    changed.servingTeam = 1;
    tennisGame.set(changed);
    EXPECT_EQ(owner.writes, 1);
    EXPECT_EQ(owner.value, SportScoreState(changed));

    // Replacing the whole owner resets its write count and switches the kind under the bindings
    // already made.
    owner = { points };
    // On a points score the tennis game binding reads no sets, a 0-0 game and team 1 serving.
    EXPECT_EQ(tennisGame.get(), (ScoreState { {}, {}, 1 })) << "an empty zero-zero game, team 1 serving";
    EXPECT_EQ(SportScoreState(pointGame.get()), points);
    tennisGame.set(ScoreState { {}, { GamePoint::fifteen, GamePoint::zero }, 1 });
    EXPECT_EQ(owner.writes, 0) << "tennis write on a points score";
    EXPECT_EQ(owner.value, points);
}

// installSettings installs a CountingSettings whose write count stands for saves; the stack
// collects the undo commands that marker bindings push.
struct StateBindingsTest : ::testing::Test {
    std::shared_ptr<CountingSettings> settings = installSettings();
    AppState state;
    QUndoStack stack;
};

// The initial score reads as the configuration's zero score until the first write, which
// stores the whole value; writes take no undo step and no save.
TEST_F(StateBindingsTest, InitialScoreIsStoredWithoutUndoOrSave)
{
    state.setMatchConfig(config(SportID::volleyball, 5));
    const Binding<SportScoreState> score = ScoreBindings::initialScoreBinding(state, *state.matchConfig());
    // With no initial score stored, the binding reads the engine's initial score for the current
    // configuration.
    EXPECT_EQ(score.get(), ScoringEngine::getInitialScore(*state.matchConfig()));
    EXPECT_FALSE(state.initialScore());

    // The point-game binding is chained on the initial score binding, so one game write stores the
    // whole score, sets included.
    const Binding<PointScoreState> game
        = ScoreBindings::pointGameBinding(score, std::get<PointScoreState>(score.get()));
    PointScoreState changed = game.get();
    changed.currentGame.team2 = 1;
    game.set(changed);
    ASSERT_TRUE(state.initialScore());
    EXPECT_EQ(*state.initialScore(), SportScoreState(changed));
    EXPECT_EQ(sets(*state.initialScore()).size(), 5u);
    // The initial score write pushes no undo command and saves nothing.
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(settings->writes(), 0);
}

// Bound to a marker's id: each write is one "Edit Score" or "Rename Marker" step and one
// save, also when nothing changes; a marker that is gone reads a stand-in and takes nothing.
TEST_F(StateBindingsTest, MarkerBindingsFollowTheIdAndRecordEachWrite)
{
    const Marker first = marker(5, 1, QStringLiteral("First"));
    const Marker second = marker(9, 2);
    state.setMarkers({ first, second });
    const Binding<SportScoreState> score = ScoreBindings::markerScoreBinding(state, second.id, &stack);
    const Binding<QString> label = ScoreBindings::markerLabelBinding(state, second.id, &stack);
    EXPECT_EQ(score.get(), second.score);
    // peek points into the state's own marker list, so reading the score takes no copy.
    EXPECT_EQ(score.peek(), &state.markers()[1].score) << "shown where the state keeps it";
    EXPECT_EQ(label.get(), QString());

    // Writing back the unchanged score still costs one save and one undo step.
    score.set(score.get());
    EXPECT_EQ(settings->writes(), 1);
    label.set(QStringLiteral(" "));
    EXPECT_EQ(settings->writes(), 2);
    label.set(QString());
    EXPECT_EQ(settings->writes(), 3);
    ASSERT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.text(0), QStringLiteral("Edit Score"));
    EXPECT_EQ(stack.text(1), QStringLiteral("Rename Marker"));
    // Setting the empty text leaves no label at all, while undo restores the single blank exactly
    // as typed.
    EXPECT_FALSE(state.markers()[1].label) << "the empty text is no label";
    stack.undo();
    EXPECT_EQ(state.markers()[1].label, QStringLiteral(" ")) << "blanks are kept as typed";

    // Removed with no stack, so the removal itself adds no undo command and the counts below start
    // from here.
    state.removeMarker(second.id, nullptr);
    const int writes = settings->writes();
    const int commands = stack.count();
    // With the bound marker gone the score binding reads the first marker's score, and its writes
    // and the label's writes add neither saves nor steps.
    EXPECT_EQ(score.get(), first.score) << "the first marker's score stands in";
    EXPECT_EQ(label.get(), QString());
    score.set(tennisScore(6, 0));
    label.set(QStringLiteral("x"));
    EXPECT_EQ(settings->writes(), writes);
    EXPECT_EQ(stack.count(), commands);

    state.setMarkers({});
    // With no markers at all the score reads an empty tennis score with team 1 serving, and once
    // an initial score is set it reads that instead.
    EXPECT_EQ(score.get(), SportScoreState(ScoreState { {}, {}, 1 }));
    state.setInitialScore(pointsScore({}, 3, 3));
    EXPECT_EQ(score.get(), pointsScore({}, 3, 3));
}

} // namespace
