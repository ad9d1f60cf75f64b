#pragma once

#include "ContentView.h"
#include "Documents/DocumentFixtures.h"
#include "EventLoop.h"
#include "Models/AppState.h"
#include "Platform/Dialogs.h"
#include "Platform/MemorySettings.h"
#include "Platform/Player/MpvPlayer.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"
#include "TallyvantageApp.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The application's real window over in-memory settings and scripted dialogs.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings::install(settings);
        Dialogs::install(dialogs);
        ASSERT_TRUE(scratch.isValid());
    }

    void TearDown() override
    {
        closeWindow();
        Dialogs::install(nullptr);
        Settings::install(std::make_shared<MemorySettings>());
        // A real player the window made ends on a thread of its own: nothing outlives the test.
        MpvPlayer::waitForTeardowns();
    }

    // A launch: builds and shows the window. Unless told otherwise the consent question
    // counts as asked, so that it stays out of the way.
    void launch(bool consentAsked = true)
    {
        if (consentAsked)
            settings->setValue(QStringLiteral("crashConsentAsked"), true);
        window = TallyvantageApp::body();
        content = qobject_cast<ContentView*>(window->centralWidget());
        ASSERT_NE(content, nullptr);
        state = content->appState();
        window->show();
        settle();
    }

    void closeWindow()
    {
        window.reset();
        content = nullptr;
        state = nullptr;
        settle();
    }

    QAction* menuAction(const QString& title) const
    {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == title)
                    return item;
        return nullptr;
    }

    QString path(const QString& name) const { return scratch.filePath(name); }

    // What assistive technology reads as the widget's name: a button's text unless it is
    // named otherwise (a picker's name on Linux comes from its label instead).
    static QString accessibleName(QWidget* widget)
    {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        return node ? node->text(QAccessible::Name) : QString();
    }

    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    QTemporaryDir scratch;
    std::unique_ptr<QMainWindow> window;
    ContentView* content = nullptr;
    AppState* state = nullptr;
};
