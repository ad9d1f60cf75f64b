#pragma once

class AppState;

// The automatically saved session: a snapshot of the match set-up, the markers and the
// editing settings, stored as compact JSON under the settings key "tallyvantage.session".
// It holds neither the video nor the step, so a restored session starts at the sport
// step. None of the operations reports a failure to its caller; each prints one
// "[Persistence]" line on standard output instead. Main thread only.
namespace Persistence {

// Writes the snapshot of the state over the stored one. A state that cannot be written
// (a number that is not finite) leaves the stored snapshot as it was.
void save(const AppState& state);

// Restores a readable stored snapshot into the state through its setters; an older
// snapshot is migrated and saved again in the current layout. Without a readable
// snapshot nothing changes.
void load(AppState& into);

// Removes the stored snapshot.
void clear();

} // namespace Persistence
