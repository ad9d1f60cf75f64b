#include "Steps/StepScreens.h"

#include "Steps/Step0_SportPicker/SportPickerView.h"
#include "Steps/Step1_TemplatePicker/TemplatePickerView.h"
#include "Steps/Step2_MatchConfig/MatchConfigView.h"
#include "Steps/Step3_VideoImport/VideoImportView.h"
#include "Steps/Step4_Editor/EditorView.h"

#include <QLabel>

#include <array>

namespace {

// One factory a step, in step order. Each entry stands on its own line between comments,
// so that each step's screen replaces its entry without touching another's.
const std::array<StepScreens::Factory, StepScreens::kStepCount> kFactories {
    // Step 0: the sport.
    [](const StepContext& context) -> QWidget* { return new SportPickerView(context); },
    // Step 1: the scoreboard template.
    [](const StepContext& context) -> QWidget* { return new TemplatePickerView(context); },
    // Step 2: the match configuration.
    [](const StepContext& context) -> QWidget* { return new MatchConfigView(context); },
    // Step 3: the video.
    [](const StepContext& context) -> QWidget* { return new VideoImportView(context); },
    // Step 4: the editor.
    [](const StepContext& context) -> QWidget* { return new EditorView(context); },
};

} // namespace

namespace StepScreens {

QWidget* make(qint64 step, const StepContext& context)
{
    if (step >= 0 && step < kStepCount)
        return kFactories[std::size_t(step)](context);
    auto* text = new QLabel(QStringLiteral("Step ") + QString::number(step));
    text->setAlignment(Qt::AlignCenter);
    text->setObjectName(QStringLiteral("StepFallback"));
    return text;
}

} // namespace StepScreens
