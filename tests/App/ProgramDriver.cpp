// The development build as a person runs it, with a hand on its window: this launcher loads
// libTallyvantage.debug.so and enters it as Tallyvantage.debug does, and, once the window
// is up, opens the project document named by TALLYVANTAGE_DRIVE_PROJECT through "Open
// Project…", opens the export sheet and presses "Start Export". It reaches the program only
// through what the window shows (menu items, the file panel, button texts), and says what
// it sees on standard output, one line each: "export running", then "export failed: "
// and the sheet's texts if the export fails. Tests stop the program from outside.
// With TALLYVANTAGE_DRIVE_THEN=add-and-quit it presses the add-marker button in place of the
// export, says "quitting" and at once chooses Quit.
#include "Debug/DebugLibrary.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

enum class Stage { openProject, answerPanel, startExport, watchExport, done };

QMainWindow* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(top); window && window->isVisible())
            return window;
    return nullptr;
}

QAction* menuItem(QMainWindow& window, const QString& title)
{
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == title)
                return item;
    return nullptr;
}

template <typename T> T* visible(const std::function<bool(T*)>& matches)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* typed = qobject_cast<T*>(top); typed && matches(typed))
            return typed;
        for (T* child : top->findChildren<T*>())
            if (child->isVisible() && matches(child))
                return child;
    }
    return nullptr;
}

QAbstractButton* button(const QString& text)
{
    return visible<QAbstractButton>([&](QAbstractButton* b) { return b->text() == text; });
}

QWidget* shown(const QString& objectName)
{
    return visible<QWidget>([&](QWidget* w) { return w->objectName() == objectName; });
}

void say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Items are chosen from a later turn of the event loop: a panel's own loop then runs
// beside this driver, not inside it.
void choose(QAction* item)
{
    QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
}

void drive()
{
    static Stage stage = Stage::openProject;
    static bool saidRunning = false;
    QMainWindow* window = mainWindow();
    if (!window)
        return;
    switch (stage) {
    case Stage::openProject:
        if (QAction* open = menuItem(*window, QStringLiteral("Open Project…"))) {
            choose(open);
            stage = Stage::answerPanel;
        }
        break;
    case Stage::answerPanel:
        if (auto* panel = visible<QFileDialog>([](QFileDialog*) { return true; })) {
            panel->selectFile(qEnvironmentVariable("TALLYVANTAGE_DRIVE_PROJECT"));
            QMetaObject::invokeMethod(panel, "accept", Qt::QueuedConnection);
            stage = Stage::startExport;
        }
        break;
    case Stage::startExport:
        if (qEnvironmentVariable("TALLYVANTAGE_DRIVE_THEN") == QStringLiteral("add-and-quit")) {
            if (QAbstractButton* add = visible<QAbstractButton>([](QAbstractButton* b) {
                    return b->accessibleName() == QStringLiteral("Add marker at current time (M)");
                })) {
                say(QStringLiteral("quitting"));
                add->click();
                menuItem(*window, QStringLiteral("Quit"))->trigger();
                stage = Stage::done;
            }
            break;
        }
        // The command acts once the editor is on screen.
        if (QAbstractButton* start = button(QStringLiteral("Start Export"))) {
            start->click();
            stage = Stage::watchExport;
        } else if (QAction* exportVideo = menuItem(*window, QStringLiteral("Export Video…"))) {
            choose(exportVideo);
        }
        break;
    case Stage::watchExport:
        if (QWidget* failed = shown(QStringLiteral("ExportFailedScreen"))) {
            QStringList texts;
            for (QLabel* label : failed->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    texts << label->text();
            say(QStringLiteral("export failed: ") + texts.join(QStringLiteral(" | ")));
            stage = Stage::done;
        } else if (!saidRunning && shown(QStringLiteral("ExportRunningScreen"))) {
            say(QStringLiteral("export running"));
            saidRunning = true;
        }
        break;
    case Stage::done:
        break;
    }
}

void startDriving()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &drive);
    timer->start(20);
}

} // namespace

int main(int argc, char* argv[])
{
    const DebugLibrary::Entry entry = DebugLibrary::load(TALLYVANTAGE_DEBUG_LIBRARY, "ProgramDriver");
    if (!entry)
        return 1;
    // Runs as the program's application object is made, before its window opens.
    qAddPreRoutine(&startDriving);
    return entry(argc, argv);
}
