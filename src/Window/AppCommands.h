#pragma once

class QMainWindow;
class QUndoStack;

// The application's menu bar. Every command item runs its CommandBridge slot at the moment
// it is chosen, so the items hold no reference to any screen and are never disabled. The
// Edit menu carries the window's undo history; the File menu ends with Quit, whose key
// works in every window, sheets included.
namespace AppCommands {

void install(QMainWindow& window, QUndoStack* undoStack);

// "Quit", from the menu, from its key in any window, or on a stopping signal: every window
// closes, sheets first, and the event loop ends.
void quit();

} // namespace AppCommands
