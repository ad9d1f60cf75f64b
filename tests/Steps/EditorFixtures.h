#pragma once

#include "EventLoop.h"
#include "Models/AppState.h"
#include "Models/StateFixtures.h"
#include "Platform/MemorySettings.h"
#include "Platform/Player/FakePlayer.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"
#include "Steps/Step4_Editor/EditorController.h"
#include "Steps/StepContext.h"

#include <QPointer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using StateFixtures::marker;
using StateFixtures::match;
using StateFixtures::tennisScore;

// The window's state, undo history and dialogs as the root view hands them to a screen,
// settings in memory, and players that are fakes the test drives.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::install(std::make_shared<MemorySettings>()); }
    void TearDown() override { settle(); }

    EditorController::PlayerFactory fakePlayers()
    {
        return [this] {
            auto made = std::make_unique<FakePlayer>();
            player = made.get();
            ++playersMade;
            return made;
        };
    }

    // A video the state knows, as after the import step.
    void importVideo(const QString& path = QStringLiteral("/videos/match.mp4"), double duration = 60,
        qint64 width = 1920, qint64 height = 1080)
    {
        state.setVideoURL(QUrl::fromLocalFile(path));
        state.setVideoDuration(duration);
        state.setVideoWidth(width);
        state.setVideoHeight(height);
    }

    AppState state;
    QUndoStack undo;
    ScriptedDialogs dialogs;
    StepContext context { state, undo, dialogs };
    QPointer<FakePlayer> player; // the last one made
    int playersMade = 0;
};
