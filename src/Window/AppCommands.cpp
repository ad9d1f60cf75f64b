#include "Window/AppCommands.h"

#include "Commands/CommandBridge.h"
#include "Window/QuitShortcut.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

using SlotMember = CommandBridge::Slot CommandBridge::*;

QAction* addCommand(QMenu* menu, const QString& title, const QKeySequence& shortcut, SlotMember slot)
{
    QAction* action = menu->addAction(title);
    action->setShortcut(shortcut);
    // The slot is looked up when the item is chosen, never captured before.
    QObject::connect(action, &QAction::triggered, action, [slot] { (CommandBridge::shared().*slot).run(); });
    return action;
}

} // namespace

void AppCommands::install(QMainWindow& window, QUndoStack* undoStack)
{
    QMenuBar* bar = window.menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    addCommand(file, QStringLiteral("New Session"), QKeySequence(Qt::CTRL | Qt::Key_N), &CommandBridge::reset);
    addCommand(file, QStringLiteral("Open Project…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        &CommandBridge::openProject);
    addCommand(file, QStringLiteral("Open Video…"), QKeySequence(Qt::CTRL | Qt::Key_O), &CommandBridge::openVideo);
    file->addSeparator();
    addCommand(file, QStringLiteral("Save Project"), QKeySequence(Qt::CTRL | Qt::Key_S), &CommandBridge::saveProject);
    addCommand(file, QStringLiteral("Save Project As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        &CommandBridge::saveProjectAs);
    file->addSeparator();
    addCommand(file, QStringLiteral("Export Video…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
        &CommandBridge::exportVideo);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"));
    // Spelled out: the platform's standard Quit keys are none under some themes.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    QObject::connect(quit, &QAction::triggered, quit, &AppCommands::quit);
    new QuitShortcut(*quit);

    // Linux has no application menu: the settings item lives at the end of the Edit menu,
    // where desktop programs here keep it.
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    if (undoStack) {
        QAction* undo = undoStack->createUndoAction(edit, QStringLiteral("Undo"));
        undo->setShortcut(QKeySequence::Undo);
        edit->addAction(undo);
        QAction* redo = undoStack->createRedoAction(edit, QStringLiteral("Redo"));
        redo->setShortcut(QKeySequence::Redo);
        edit->addAction(redo);
        edit->addSeparator();
    }
    QAction* preferences = addCommand(
        edit, QStringLiteral("Preferences…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), &CommandBridge::showPreferences);
    preferences->setMenuRole(QAction::PreferencesRole);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    addCommand(help, QStringLiteral("Help…"), QKeySequence(Qt::CTRL | Qt::Key_Question), &CommandBridge::showHelp);
    addCommand(help, QStringLiteral("Download Sample CSV…"), QKeySequence(), &CommandBridge::downloadSampleCSV);
}

void AppCommands::quit()
{
    // A sheet or dialog on top closes first (a sheet's export stops as on any close), then
    // the window; the event loop ends whatever is shown.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}
