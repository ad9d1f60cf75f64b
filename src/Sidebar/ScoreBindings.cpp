/*
 * Implements the score bindings as getter and setter closures over a parent binding or over
 * AppState. Reads go through setAt or a kind check with a fallback value. Writes build a whole new
 * score with replacingSet or replacingTiebreak, or pass a same-kind payload through, then write it
 * once. The AppState-based bindings also hand the Binding a peek function. It returns a pointer to
 * the stored value or to a fallback, looked up again on every call.
 */
#include "Sidebar/ScoreBindings.h"

#include "Models/AppState.h"
#include "Models/ScoringEngine.h"

#include <memory>
#include <utility>
#include <variant>

namespace {

std::vector<SetScore>& mutableSets(SportScoreState& score)
{
    // Every alternative has a sets member. The reference points into the given score, so writes
    // through it change that score in place.
    return std::visit([](auto& payload) -> std::vector<SetScore>& { return payload.sets; }, score);
}

bool holdsSet(const SportScoreState& score, qint64 index)
{
    // The index is signed: a negative one or one past the end is out of range, e.g. index 2 of a
    // two-set score.
    return index >= 0 && index < qint64(sets(score).size());
}

// No sets, a zero game and team 1 serving.
const ScoreState kEmptyTennisScore { {}, GameScore {}, 1 };
// The same, as a score of either kind.
const SportScoreState kEmptyScore { kEmptyTennisScore };

} // namespace

namespace ScoreBindings {

SetScore setAt(const SportScoreState& score, qint64 index)
{
    return holdsSet(score, index) ? sets(score)[size_t(index)] : SetScore {};
}

std::optional<SportScoreState> replacingSet(const SportScoreState& score, qint64 index, SetScore set)
{
    if (!holdsSet(score, index))
        return std::nullopt;
    // Checked on the new counts, so changing a set's counts so they no longer qualify also drops
    // its tie-break.
    if (!set.qualifiesForTiebreak())
        set.tiebreak.reset();
    SportScoreState changed = score;
    // Only the copy changes; the passed score is left as it was.
    mutableSets(changed)[size_t(index)] = set;
    return changed;
}

std::optional<SportScoreState> replacingTiebreak(const SportScoreState& score, qint64 index, qint64 points)
{
    if (!holdsSet(score, index))
        return std::nullopt;
    SportScoreState changed = score;
    // Stored as given, 0 included; unlike replacingSet, the counts are not checked here.
    mutableSets(changed)[size_t(index)].tiebreak = points;
    return changed;
}

Binding<SetScore> setBinding(const Binding<SportScoreState>& score, qint64 index)
{
    return {
        [score, index] { return score.read([index](const SportScoreState& s) { return setAt(s, index); }); },
        [score, index](const SetScore& set) {
            // The score is re-read at write time; an index that has gone since the read makes
            // replacingSet return none, and nothing is written.
            if (auto changed = replacingSet(score.get(), index, set))
                score.set(*changed);
        },
    };
}

Binding<qint64> tiebreakBinding(const Binding<SportScoreState>& score, qint64 index)
{
    return {
        [score, index] {
            // A set without a tie-break reads 0, just like one with a stored 0.
            return score.read([index](const SportScoreState& s) { return setAt(s, index).tiebreak.value_or(0); });
        },
        [score, index](const qint64& points) {
            if (auto changed = replacingTiebreak(score.get(), index, points))
                score.set(*changed);
        },
    };
}

Binding<ScoreState> tennisGameBinding(const Binding<SportScoreState>& score)
{
    return {
        [score] {
            return score.read([](const SportScoreState& bound) {
                // get_if gives null for the points kind, which then reads as the empty tennis
                // score.
                const auto* tennis = std::get_if<ScoreState>(&bound);
                return tennis ? *tennis : kEmptyTennisScore;
            });
        },
        [score](const ScoreState& tennis) {
            // Dropped unless the bound score is tennis right now, so a write never changes the
            // kind.
            if (std::holds_alternative<ScoreState>(score.get()))
                score.set(tennis);
        },
    };
}

Binding<PointScoreState> pointGameBinding(const Binding<SportScoreState>& score, PointScoreState drawn)
{
    return {
        [score, drawn = std::move(drawn)] {
            return score.read([&drawn](const SportScoreState& bound) {
                const auto* points = std::get_if<PointScoreState>(&bound);
                // A tennis score reads as the payload the editor was built with, so its widgets
                // keep showing that payload.
                return points ? *points : drawn;
            });
        },
        [score](const PointScoreState& points) {
            if (std::holds_alternative<PointScoreState>(score.get()))
                score.set(points);
        },
    };
}

Binding<SportScoreState> initialScoreBinding(AppState& state, MatchConfig config)
{
    // The zero score is computed once per binding. The shared_ptr is shared by every copy of peek,
    // so the pointer peek returns stays valid while any copy lives.
    const auto zero = std::make_shared<const SportScoreState>(ScoringEngine::getInitialScore(config));
    const std::function<const SportScoreState*()> peek
        = [&state, zero] { return state.initialScore() ? &*state.initialScore() : zero.get(); };
    return {
        [peek] { return *peek(); },
        [&state](const SportScoreState& value) { state.setInitialScore(value); },
        peek,
    };
}

Binding<SportScoreState> markerScoreBinding(AppState& state, QUuid id, QUndoStack* undo)
{
    // The marker is looked up by id on each call, so the binding follows the marker, not its
    // position in the list.
    const std::function<const SportScoreState*()> peek = [&state, id]() -> const SportScoreState* {
        if (const Marker* found = state.findMarker(id))
            return &found->score;
        if (!state.markers().empty())
            return &state.markers().front().score;
        if (state.initialScore())
            return &*state.initialScore();
        // A namespace-scope object, so the returned pointer outlives the call.
        return &kEmptyScore;
    };
    return {
        [peek] { return *peek(); },
        [&state, id, undo](const SportScoreState& value) { state.updateMarkerScore(id, value, undo); },
        peek,
    };
}

Binding<QString> markerLabelBinding(AppState& state, QUuid id, QUndoStack* undo)
{
    return {
        [&state, id] {
            const Marker* found = state.findMarker(id);
            // A missing marker and a marker without label both read as the empty string.
            return found ? found->label.value_or(QString()) : QString();
        },
        [&state, id, undo](const QString& text) {
            state.updateMarkerLabel(id, text.isEmpty() ? std::nullopt : std::optional<QString>(text), undo);
        },
    };
}

} // namespace ScoreBindings
