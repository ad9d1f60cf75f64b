#pragma once

#include "Steps/StepContext.h"

#include <QtGlobal>

class QWidget;

// The screen of each wizard step, made by one factory a step (StepScreens.cpp). The root
// view shows the screen of its state's step, a new one each time the step changes.
namespace StepScreens {

// Makes a step's screen, without a parent; the caller takes it. The screen's object name
// is its type's name ("SportPickerView").
using Factory = QWidget* (*)(const StepContext& context);

inline constexpr qint64 kStepCount = 5;

// The screen of `step` from its factory; outside 0 to 4, a label reading "Step " and the
// number, centred (object name "StepFallback").
QWidget* make(qint64 step, const StepContext& context);

} // namespace StepScreens
