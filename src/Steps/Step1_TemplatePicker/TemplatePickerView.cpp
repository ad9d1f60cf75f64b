/*
 * Builds wizard step 1 inside a WizardFrame: a TemplatePreviewCard for each template offered for
 * the state's selected sport, laid out in a three-column CardGrid, with the step indicator leading
 * and a hint trailing. A card click sets the selected template and saves. Language and template
 * changes both lead to refresh, which retranslates, shows the hint and disables Continue while no
 * template is chosen, and checks the card whose template matches.
 */
#include "Steps/Step1_TemplatePicker/TemplatePickerView.h"

#include "Components/SlimScrollArea.h"
#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Models/Persistence.h"
#include "Steps/CardGrid.h"
#include "Steps/Step1_TemplatePicker/TemplatePreviewCard.h"
#include "Steps/StepIndicator.h"
#include "Steps/WizardFrame.h"
#include "Templates/TemplateOffer.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 3;
constexpr int kSpacing = 20;

} // namespace

TemplatePickerView::TemplatePickerView(const StepContext& context, QWidget* parent)
    : QWidget(parent)
    , m_state(context.state)
    , m_frame(new WizardFrame(this))
    , m_indicator(new StepIndicator(context.state, context.dialogs, WizardStep::templatePicker, this))
    , m_hint(TextLabel::make(TextStyle::Style::caption, DS::textSecondary, this))
{
    setObjectName(QStringLiteral("TemplatePickerView"));
    m_frame->setTitleTracking(-0.5);

    // The offer is read once: the sport cannot change while this step is shown.
    auto* grid = new CardGrid(kColumns, kSpacing);
    // CardGrid takes SelectableCard pointers, so this base-type vector is filled alongside
    // m_cards, which keeps the derived type for templateID().
    std::vector<SelectableCard*> cards;
    for (const TemplateID id : TemplateOffer::templates(m_state.selectedSport())) {
        auto* card = new TemplatePreviewCard(id);
        // The click only writes the state and saves; the checked mark follows through
        // selectedTemplateChanged and refresh.
        connect(card, &SelectableCard::clicked, this, [this, id] {
            m_state.setSelectedTemplate(id);
            Persistence::save(m_state);
        });
        m_cards.push_back(card);
        cards.push_back(card);
    }
    grid->setCards(cards);
    m_frame->setContent(SlimScrollArea::make(grid));

    // Continue is refused while no template is chosen; the callback stores nothing.
    m_frame->connectSteps(
        m_state, WizardStep::templatePicker, [this] { return m_state.selectedTemplate().has_value(); });
    m_frame->addLeading(m_indicator);
    m_frame->addTrailing(m_hint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    connect(&m_state, &AppState::languageChanged, this, &TemplatePickerView::refresh);
    connect(&m_state, &AppState::selectedTemplateChanged, this, &TemplatePickerView::refresh);
    refresh();
}

QPushButton* TemplatePickerView::backButton() const
{
    return m_frame->backButton();
}

QPushButton* TemplatePickerView::continueButton() const
{
    return m_frame->forwardButton();
}

void TemplatePickerView::refresh()
{
    m_frame->setTitle(m_state.t(L10nKey::chooseTemplate));
    m_frame->setSubtitle(m_state.t(L10nKey::chooseTemplateSubtitle));
    m_frame->backButton()->setText(m_state.t(L10nKey::back));
    m_frame->forwardButton()->setText(m_state.t(L10nKey::continueBtn));
    m_hint->setText(m_state.t(L10nKey::selectTemplateToContinue));
    // A template the sport is not offered (from a document written elsewhere) marks no
    // card, yet counts as chosen.
    const bool chosen = m_state.selectedTemplate().has_value();
    // The hint and Continue are driven by the same flag, so the hint is shown exactly while
    // Continue is disabled.
    m_hint->setVisible(!chosen);
    m_frame->forwardButton()->setEnabled(chosen);
    // Comparing the optional with a value: an empty selection matches no card, so all cards are
    // unchecked then.
    for (TemplatePreviewCard* card : m_cards)
        card->setChecked(m_state.selectedTemplate() == card->templateID());
}
