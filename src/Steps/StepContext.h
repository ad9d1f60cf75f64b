#pragma once

class AppState;
class Dialogs;
class QUndoStack;

// What the window gives each step's screen: its one state, its undo history and its
// dialogs. All three outlive every screen, so a screen may keep the context (or the
// references in it) for as long as it lives.
struct StepContext {
    AppState& state;
    QUndoStack& undoStack;
    Dialogs& dialogs;
};
