// The menu bar AppCommands installs, in the application's real window.
#include "App/ShellFixture.h"

#include "Commands/CommandBridge.h"

#include <QKeySequence>
#include <QUndoStack>

namespace {

using Member = CommandBridge::Slot CommandBridge::*;

class MenuTest : public ShellTest { };

// Every item of the menu bar: its title, its shortcut, and the slot it runs at the moment
// it is chosen, by mouse or by key; with the slot empty it does nothing and stays enabled.
TEST_F(MenuTest, EveryCommandReachesItsSlot)
{
    struct Row {
        const char* title;
        QKeySequence shortcut;
        Member slot;
    };
    const Row rows[] = {
        { "New Session", QKeySequence(Qt::CTRL | Qt::Key_N), &CommandBridge::reset },
        { "Open Project…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), &CommandBridge::openProject },
        { "Open Video…", QKeySequence(Qt::CTRL | Qt::Key_O), &CommandBridge::openVideo },
        { "Save Project", QKeySequence(Qt::CTRL | Qt::Key_S), &CommandBridge::saveProject },
        { "Save Project As…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &CommandBridge::saveProjectAs },
        { "Export Video…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), &CommandBridge::exportVideo },
        { "Preferences…", QKeySequence(Qt::CTRL | Qt::Key_Comma), &CommandBridge::showPreferences },
        { "Help…", QKeySequence(Qt::CTRL | Qt::Key_Question), &CommandBridge::showHelp },
        { "Download Sample CSV…", QKeySequence(), &CommandBridge::downloadSampleCSV },
    };
    launch();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kHangMs));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        QAction* action = menuAction(QString::fromUtf8(row.title));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), row.shortcut);

        CommandBridge::Slot& slot = CommandBridge::shared().*row.slot;
        int calls = 0;
        {
            CommandBridge::Binding binding = slot.install([&calls] { ++calls; });
            action->trigger();
            EXPECT_EQ(calls, 1);
            if (!row.shortcut.isEmpty()) {
                QTest::keySequence(window.get(), row.shortcut);
                EXPECT_EQ(calls, 2);
            }
        }
        // Emptied (the test's binding replaced the root view's), the item does nothing.
        EXPECT_FALSE(slot.isInstalled());
        action->trigger();
        EXPECT_EQ(calls, row.shortcut.isEmpty() ? 1 : 2);
        EXPECT_TRUE(action->isEnabled());
    }
}

TEST_F(MenuTest, MenusInOrderWithUndoAndQuit)
{
    launch();
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions()) {
        titles << menu->text() + QLatin1Char(':');
        for (QAction* item : menu->menu()->actions())
            titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(titles.join(QLatin1Char('|')),
        QStringLiteral("&File:|New Session|Open Project…|Open Video…|-|Save Project|Save Project As…|-|Export Video…|-|"
                       "Quit|&Edit:|Undo|Redo|-|Preferences…|&Help:|Help…|Download Sample CSV…"));

    // Undo and Redo act on the window's history, the one the screens hand to the state.
    auto* history = window->findChild<QUndoStack*>();
    ASSERT_EQ(history, content->undoStack());
    QAction* undo = menuAction(QStringLiteral("Undo"));
    QAction* redo = menuAction(QStringLiteral("Redo"));
    Marker marker;
    marker.id = QUuid::createUuid();
    marker.startTime = 12;
    state->addMarker(marker, history);
    ASSERT_EQ(state->markers().size(), 1u);
    undo->trigger();
    EXPECT_TRUE(state->markers().empty());
    redo->trigger();
    EXPECT_EQ(state->markers().size(), 1u);

    menuAction(QStringLiteral("Quit"))->trigger();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
