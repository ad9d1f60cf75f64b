#pragma once

#include "EventLoop.h"
#include "Models/AppState.h"
#include "Models/StateFixtures.h"
#include "Platform/MemorySettings.h"
#include "Platform/Player/FakePlayer.h"
#include "Platform/Player/MpvPlayer.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"
#include "Steps/Step4_Editor/EditorController.h"
#include "Steps/StepContext.h"

#include <QPointer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

    // An editor on the real player, its video loaded, whose position reports `reports`
    // collects; null when it does not load.
    std::unique_ptr<EditorController> realEditor(std::vector<double>& reports)
    {
        auto editor = std::make_unique<EditorController>(state, &undo, [] { return std::make_unique<MpvPlayer>(); });
        editor->setupPlayer();
        Player* real = editor->player();
        if (!real)
            return nullptr;
        QObject::connect(real, &Player::timeChanged, real, [&reports](double seconds) { reports.push_back(seconds); });
        if (!waitFor([&] { return real->duration() > 0; }))
            return nullptr;
        return editor;
    }

    AppState state;
    QUndoStack undo;
    ScriptedDialogs dialogs;
    StepContext context { state, undo, dialogs };
    QPointer<FakePlayer> player; // the last one made
    int playersMade = 0;
};
