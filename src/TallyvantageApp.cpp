#include "TallyvantageApp.h"

#include "ContentView.h"
#include "Export/ExportJob.h"
#include "Models/Persistence.h"
#include "Platform/Media/MediaLibrary.h"
#include "Platform/ProcessSignals.h"
#include "Platform/Threads.h"
#include "Templates/Fonts.h"
#include "Utils/CrashReporting/CrashReporter.h"
#include "Utils/DesignTokens.h"
#include "Window/AppCommands.h"
#include "Window/WidgetDialogs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>
#include <QUndoStack>

#include <clocale>
#include <cstdlib>

namespace {

QPalette darkPalette()
{
    QPalette p;
    const QColor disabledText = DS::textSecondary;
    p.setColor(QPalette::Window, DS::background);
    p.setColor(QPalette::WindowText, DS::textPrimary);
    p.setColor(QPalette::Base, DS::surface);
    p.setColor(QPalette::AlternateBase, DS::background);
    p.setColor(QPalette::Text, DS::textPrimary);
    p.setColor(QPalette::PlaceholderText, DS::textSecondary);
    p.setColor(QPalette::Button, DS::surface);
    p.setColor(QPalette::ButtonText, DS::textPrimary);
    p.setColor(QPalette::BrightText, DS::textPrimary);
    p.setColor(QPalette::Highlight, DS::accent);
    p.setColor(QPalette::HighlightedText, DS::textPrimary);
    p.setColor(QPalette::Link, DS::accent);
    p.setColor(QPalette::LinkVisited, DS::accent);
    p.setColor(QPalette::ToolTipBase, DS::surface);
    p.setColor(QPalette::ToolTipText, DS::textPrimary);
    // Fusion draws bevels and frames from these.
    p.setColor(QPalette::Light, DS::separator);
    p.setColor(QPalette::Midlight, DS::separator);
    p.setColor(QPalette::Mid, DS::separator);
    p.setColor(QPalette::Dark, DS::background);
    p.setColor(QPalette::Shadow, Qt::black);
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

} // namespace

int TallyvantageApp::main(int argc, char* argv[])
{
    Threads::waitAtExitForOtherThreads();
    int status = 0;
    int stopSignal = 0;
    {
        QApplication app(argc, argv);
        configure(app);
        // Ctrl+C, SIGTERM at logout and a closed terminal end the program as Quit does.
        const ProcessSignals stopSignals;
        QObject::connect(&stopSignals, &ProcessSignals::received, &app, &AppCommands::quit);
        auto dialogs = std::make_shared<WidgetDialogs>();
        Dialogs::install(dialogs);

        const TallyvantageApp application;
        const std::unique_ptr<QMainWindow> window = body();
        dialogs->setWindow(window.get());
        window->show();
        status = app.exec();
        // An export still running is stopped, and its partial file removed, before the
        // window and the objects it reports to go away.
        ExportJob::cancelAndWaitForAll();
        // The session saved last may still be being written on a worker: it is the one to
        // keep, written while the application object still stands.
        Persistence::flush();
        stopSignal = stopSignals.caught();
    }
    // Stopped by a signal, the program says which as a shell would (128 + its number). It
    // ends here, so that the development build's entry, which returns 0, does not hide it.
    if (stopSignal != 0)
        std::exit(128 + stopSignal);
    return status;
}

void TallyvantageApp::configure(QApplication& app)
{
    // QApplication takes the user's locale for everything; numbers must not follow it
    // (libmpv refuses to start otherwise, and number texts must keep their point).
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("Tallyvantage"));
    QCoreApplication::setApplicationName(QStringLiteral("Tallyvantage"));
    Fonts::ensureRegistered();
    MediaLibrary::initialize();
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(darkPalette());
}

TallyvantageApp::TallyvantageApp()
{
    // On the event loop's first turn: the window opens whatever the set-up does, and the
    // set-up hands its network work to the reporter's own thread.
    QTimer::singleShot(0, [] { CrashReporter::shared().setup(); });
}

std::unique_ptr<QMainWindow> TallyvantageApp::body()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Tallyvantage"));
    auto* undoStack = new QUndoStack(window.get());
    auto* content = new ContentView(*undoStack, Dialogs::shared());
    content->setMinimumSize(760, 560);
    window->setCentralWidget(content);
    AppCommands::install(*window, undoStack);
    // The sizes are the content's; the menu bar sits above it inside the window here.
    window->resize(900, 640 + window->menuBar()->sizeHint().height());
    return window;
}
