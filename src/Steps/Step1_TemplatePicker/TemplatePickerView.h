#pragma once

#include "Steps/StepContext.h"

#include <QWidget>

#include <vector>

class CardGrid;
class QLabel;
class QPushButton;
class StepIndicator;
class TemplatePreviewCard;
class WizardFrame;

// Wizard step 1: the templates offered for the chosen sport as live previews. Choosing one
// saves the session; Continue, enabled once a template is chosen, goes on to the match
// configuration, Back to the sport; neither saves.
class TemplatePickerView final : public QWidget {
    Q_OBJECT

public:
    explicit TemplatePickerView(const StepContext& context, QWidget* parent = nullptr);

    const std::vector<TemplatePreviewCard*>& cards() const { return m_cards; }
    QPushButton* backButton() const;
    QPushButton* continueButton() const;
    QLabel* hint() const { return m_hint; }
    StepIndicator* stepIndicator() const { return m_indicator; }

private:
    void refresh();

    AppState& m_state;
    WizardFrame* m_frame;
    std::vector<TemplatePreviewCard*> m_cards;
    StepIndicator* m_indicator;
    QLabel* m_hint;
};
