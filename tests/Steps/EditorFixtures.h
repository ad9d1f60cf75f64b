#pragma once

#include "EventLoop.h"
#include "Models/AppState.h"
#include "Platform/MemorySettings.h"
#include "Platform/Player/FakePlayer.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"
#include "Steps/Step4_Editor/EditorController.h"
#include "Steps/StepContext.h"

#include <QPointer>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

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

    static MatchConfig match()
    {
        MatchConfig config;
        config.team1.player1 = QStringLiteral("Halvecki");
        config.team2.player1 = QStringLiteral("Vordun");
        config.numberOfSets = 3;
        return config;
    }

    static SportScoreState score(qint64 games1, qint64 games2)
    {
        return ScoreState { { SetScore { games1, games2, std::nullopt } }, GameScore {}, 1 };
    }

    static Marker marker(double time, qint64 games1 = 0, qint64 games2 = 0)
    {
        return Marker { QUuid::createUuid(), time, score(games1, games2), std::nullopt };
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
