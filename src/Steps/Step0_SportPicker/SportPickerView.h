#pragma once

#include "Models/Types.h"
#include "Steps/StepContext.h"

#include <QWidget>

#include <vector>

class QPushButton;
class QToolButton;
class SelectableCard;
class WizardFrame;

// Wizard step 0: the seven sports as cards, one of them always chosen, the interface
// language menu and Continue. Choosing a sport keeps the chosen template only when the new
// sport is offered it; choosing a sport or a language and Continue each save the session.
class SportPickerView final : public QWidget {
    Q_OBJECT

public:
    explicit SportPickerView(const StepContext& context, QWidget* parent = nullptr);

    // A card's second line: the formats the sport is played in, " · ", then how many
    // templates it is offered ("Singles & Doubles · 10 templates").
    static QString cardSubtitle(SportID sport, Language language);

    // The sport's artwork from the program's resources; null when there is none, and then
    // the card shows the sport's emoji.
    static QImage artwork(SportID sport);

    SelectableCard* card(SportID sport) const;
    QToolButton* languageMenu() const { return m_languageMenu; }
    QPushButton* continueButton() const;

private:
    void chooseSport(SportID sport);
    void chooseLanguage(Language language);
    void refresh();

    AppState& m_state;
    WizardFrame* m_frame;
    std::vector<SelectableCard*> m_cards;
    QToolButton* m_languageMenu;
};
