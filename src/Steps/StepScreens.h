#pragma once

#include "Models/WizardStep.h"
#include "Steps/StepContext.h"

#include <QtGlobal>

class QWidget;

// The screen of each wizard step, made by one factory a step (StepScreens.cpp). The root
// view shows the screen of its state's step, a new one each time the step changes.
namespace StepScreens {

// Makes a step's screen, without a parent; the caller takes it. The screen's object name
// is its type's name ("SportPickerView").
using Factory = QWidget* (*)(const StepContext& context);

// The screen of step number `step` from its factory; for a number that is no WizardStep, a
// label reading "Step " and the number, centred (object name "StepFallback").
QWidget* make(qint64 step, const StepContext& context);

} // namespace StepScreens
