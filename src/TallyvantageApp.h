#pragma once

#include <memory>

class QApplication;
class QMainWindow;

// The application: one dark main window whose content is the root view, with the menu bar
// and the window's undo history.
class TallyvantageApp {
public:
    // The program's entry: builds the application, starts the crash reporter's set-up,
    // opens the window and runs the event loop until the application quits; exports still
    // running then are stopped and waited for. SIGINT, SIGTERM and SIGHUP quit as Quit
    // does, and the process then exits with 128 + the signal's number.
    static int main(int argc, char* argv[]);

    // What every process that shows the application's screens sets up right after the
    // application object: the numeric locale, the settings' names, the bundled fonts, the
    // media library and the dark style.
    static void configure(QApplication& app);

    // Starts the crash reporter's set-up once the event loop runs; nothing waits for it.
    TallyvantageApp();

    // The main window: 900 x 640 by default, never smaller than 760 x 560, the root view
    // as its content, the menu bar installed.
    static std::unique_ptr<QMainWindow> body();
};
