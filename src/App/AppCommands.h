#pragma once

class QMainWindow;
class QUndoStack;

// The application's menu bar. Every command item runs its CommandBridge slot at the moment
// it is chosen, so the items hold no reference to any screen and are never disabled. The
// Edit menu carries the window's undo history; the File menu ends with Quit.
namespace AppCommands {

void install(QMainWindow& window, QUndoStack* undoStack);

} // namespace AppCommands
