#include "Steps/StepScreens.h"

#include "Components/Palette.h"
#include "Steps/Step0_SportPicker/SportPickerView.h"
#include "Steps/Step1_TemplatePicker/TemplatePickerView.h"
#include "Steps/Step2_MatchConfig/MatchConfigView.h"
#include "Steps/Step3_VideoImport/VideoImportView.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QLabel>

#include <array>

namespace {

// A labelled stand-in for a screen that is not part of the program yet.
QWidget* placeholder(const char* title, const char* name)
{
    auto* label = new QLabel(QString::fromUtf8(title));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(TextStyle::font(TextStyle::Style::title2));
    Palette::setColor(label, QPalette::WindowText, DS::textSecondary);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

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
    [](const StepContext&) -> QWidget* { return placeholder("Editor", "EditorView"); },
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
