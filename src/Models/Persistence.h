#pragma once

class AppState;

// The automatically saved session: a snapshot of the match set-up, the markers and the
// editing settings, stored as compact JSON under the settings key "tallyvantage.session".
// It holds neither the video nor the step, so a restored session starts at the sport
// step. None of the operations reports a failure to its caller; each prints one
// "[Persistence]" line on standard output instead. Called on the main thread.
//
// A save takes the snapshot at once and encodes and writes it on a worker, so that the
// window never waits for a long marker list to be written. Saves and removals are done in
// the order they were asked for, except that one still waiting when a newer one comes is
// dropped: the latest always wins. Each goes to the settings store installed when it was
// asked for.
namespace Persistence {

// Writes the snapshot of the state over the stored one. A state that cannot be written
// (a number that is not finite) leaves the stored snapshot as it was.
void save(const AppState& state);

// Restores a readable stored snapshot into the state through its setters; an older
// snapshot is migrated and saved again in the current layout. Without a readable
// snapshot nothing changes. Reads what the saves asked for so far wrote.
void load(AppState& into);

// Removes the stored snapshot.
void clear();

// Waits until the saves and removals asked for so far are done: the exit path's last
// step, so that the latest session is on disk when the program ends.
void flush();

} // namespace Persistence
