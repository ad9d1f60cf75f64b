#include "Steps/StepScreens.h"

#include "Steps/Step0_SportPicker/SportPickerView.h"
#include "Steps/Step1_TemplatePicker/TemplatePickerView.h"
#include "Steps/Step2_MatchConfig/MatchConfigView.h"
#include "Steps/Step3_VideoImport/VideoImportView.h"
#include "Steps/Step4_Editor/EditorView.h"

#include <QLabel>

#include <array>

namespace {

// One factory a step, in WizardStep's order. Each entry stands on its own line between
// comments, so that each step's screen replaces its entry without touching another's.
const std::array<StepScreens::Factory, kWizardStepCount> kFactories {
    // WizardStep::sportPicker
    [](const StepContext& context) -> QWidget* { return new SportPickerView(context); },
    // WizardStep::templatePicker
    [](const StepContext& context) -> QWidget* { return new TemplatePickerView(context); },
    // WizardStep::matchConfig
    [](const StepContext& context) -> QWidget* { return new MatchConfigView(context); },
    // WizardStep::videoImport
    [](const StepContext& context) -> QWidget* { return new VideoImportView(context); },
    // WizardStep::editor
    [](const StepContext& context) -> QWidget* { return new EditorView(context); },
};

} // namespace

namespace StepScreens {

QWidget* make(qint64 step, const StepContext& context)
{
    if (step >= 0 && step < kWizardStepCount)
        return kFactories[std::size_t(step)](context);
    auto* text = new QLabel(QStringLiteral("Step ") + QString::number(step));
    text->setAlignment(Qt::AlignCenter);
    text->setObjectName(QStringLiteral("StepFallback"));
    return text;
}

} // namespace StepScreens
