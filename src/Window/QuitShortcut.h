#pragma once

#include <QObject>

class QAction;

// Quit's key (Ctrl+Q, the Quit item's shortcut) in every window of the program. The menu bar's shortcuts belong to
// the main window, and a sheet or dialog on top of it blocks them: the key then travels to
// the sheet, where this takes it and chooses Quit.
class QuitShortcut final : public QObject {
    Q_OBJECT
public:
    // Watches the application's key presses while `quit` lives.
    explicit QuitShortcut(QAction& quit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction& m_quit;
};
