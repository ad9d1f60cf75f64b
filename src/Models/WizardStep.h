#pragma once

#include <QtGlobal>

// The wizard's steps in their order, each named after its screen. The state keeps its step
// as the number (AppState::step), and a number outside these shows no step's screen.
enum class WizardStep : qint64 {
    sportPicker = 0,
    templatePicker = 1,
    matchConfig = 2,
    videoImport = 3,
    editor = 4,
};

inline constexpr qint64 kWizardStepCount = 5;
