#pragma once

#include "Models/Types.h"
#include "Sidebar/Binding.h"

#include <QUuid>

#include <optional>

class AppState;
class QUndoStack;

// The bindings the score editors work through, and the rules they keep. No widget here:
// every rule is a plain function of the bound value.
//
// A write never changes the kind of a score (tennis or points): a write made for the other
// kind than the bound value holds at that moment is dropped. A set is always read and
// written by index with a bounds check: an index the score no longer has reads as 0-0 and
// its writes are dropped.
namespace ScoreBindings {

// The range every count stepper keeps to.
inline constexpr qint64 kMinCount = 0;
inline constexpr qint64 kMaxCount = 99;

// The set at `index`; 0-0 without tie-break when the score has no such set.
SetScore setAt(const SportScoreState& score, qint64 index);

// The score with the set at `index` replaced by `set`, whose tie-break is kept only when
// its counts qualify (SetScore::qualifiesForTiebreak); none when the score has no such set.
// Game and serve are kept.
std::optional<SportScoreState> replacingSet(const SportScoreState& score, qint64 index, SetScore set);

// The score with the tie-break points of the set at `index` set to `points` (stored even
// when 0); none when the score has no such set. The counts are left alone.
std::optional<SportScoreState> replacingTiebreak(const SportScoreState& score, qint64 index, qint64 points);

// One set of the bound score; each write re-applies the tie-break rule and writes the
// whole score once.
Binding<SetScore> setBinding(const Binding<SportScoreState>& score, qint64 index);

// The tie-break points of one set (0 while it has none).
Binding<qint64> tiebreakBinding(const Binding<SportScoreState>& score, qint64 index);

// The tennis payload of the bound score. While the bound score is of the points kind it
// reads as an empty zero-zero score with team 1 serving.
Binding<ScoreState> tennisGameBinding(const Binding<SportScoreState>& score);

// The points payload of the bound score. While the bound score is of the tennis kind it
// reads as `drawn`, the payload the editor was built with.
Binding<PointScoreState> pointGameBinding(const Binding<SportScoreState>& score, PointScoreState drawn);

// The score before the first marker: the stored initial score, else the all-zero score of
// `config`. A write stores the value and nothing else: no undo step, no save.
Binding<SportScoreState> initialScoreBinding(AppState& state, MatchConfig config);

// The score of the marker `id`, looked up by id at every use. Reading a marker that is gone
// gives the first marker's score, else the initial score, else an empty tennis score. A
// write is one "Edit Score" step and one save (nothing for a marker that is gone).
Binding<SportScoreState> markerScoreBinding(AppState& state, QUuid id, QUndoStack* undo);

// The label of the marker `id` ("" without one). A write is one "Rename Marker" step and
// one save; the empty text is stored as no label, any other text as typed.
Binding<QString> markerLabelBinding(AppState& state, QUuid id, QUndoStack* undo);

} // namespace ScoreBindings
