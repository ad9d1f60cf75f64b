#pragma once

#include "Steps/Step2_MatchConfig/MatchConfigForm.h"
#include "Steps/StepContext.h"

#include <QImage>
#include <QWidget>

#include <array>

class ElidedLabel;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class StepIndicator;
class WizardFrame;

namespace MatchConfigParts {
class LabeledField;
class LogoThumbnail;
class SegmentedPicker;
class TeamSection;
} // namespace MatchConfigParts

// Wizard step 2: format (for sports played in doubles), number of sets, an optional logo
// and both sides' names and flags, on a form that starts from the stored configuration.
// What is typed stays on the screen until Continue, which stores the configuration, saves
// the session and goes on to the video; Back goes to the template without saving.
class MatchConfigView final : public QWidget {
    Q_OBJECT

public:
    // The logo's thumbnail is this many points a side; its picture is decoded to fit it.
    static constexpr int kThumbnailSide = 44;

    explicit MatchConfigView(const StepContext& context, QWidget* parent = nullptr);

    const MatchConfigForm& form() const { return m_form; }

    QPushButton* backButton() const;
    QPushButton* continueButton() const;
    QLabel* hint() const { return m_hint; }
    // The format picker's segments (singles, doubles), null without one; the set counts'.
    QAbstractButton* formatSegment(MatchFormat format) const;
    QAbstractButton* setCountSegment(qint64 count) const;
    // The text fields: names, partners, flags, partner flags; team 0 or 1.
    QLineEdit* nameField(int team) const;
    QLineEdit* partnerField(int team) const;
    QLineEdit* flagField(int team) const;
    QLineEdit* partnerFlagField(int team) const;
    QPushButton* logoButton() const { return m_logoButton; }
    QPushButton* removeLogoButton() const { return m_removeLogo; }
    ElidedLabel* logoName() const { return m_logoName; }
    // The decoded thumbnail; null while there is none (or it is still being read).
    QImage logoThumbnail() const;

private:
    void buildForm(QWidget* form);
    QHBoxLayout* makePickers(QWidget* form);
    QWidget* makeFormatField(QWidget* form);
    QWidget* makeSetsField(QWidget* form);
    QVBoxLayout* makeLogoSection(QWidget* form);
    void makeLogoControls(QWidget* form);
    QHBoxLayout* makeTeams(QWidget* form);
    void bindTeamFields();
    void retranslate();
    void formChanged();
    void logoChanged();
    void readLogo();
    void pickLogo();
    // Continue: stores and saves the form's match when it is valid; whether it was.
    bool keepConfig();

    AppState& m_state;
    Dialogs& m_dialogs;
    MatchConfigForm m_form;
    WizardFrame* m_frame;
    StepIndicator* m_indicator;
    QLabel* m_hint;
    MatchConfigParts::LabeledField* m_formatField = nullptr;
    MatchConfigParts::SegmentedPicker* m_formatPicker = nullptr;
    MatchConfigParts::LabeledField* m_setsField = nullptr;
    MatchConfigParts::SegmentedPicker* m_setsPicker = nullptr;
    QLabel* m_logoCaption = nullptr;
    MatchConfigParts::LogoThumbnail* m_thumbnail = nullptr;
    ElidedLabel* m_logoName = nullptr;
    QLabel* m_logoHint = nullptr;
    QPushButton* m_logoButton = nullptr;
    QPushButton* m_removeLogo = nullptr;
    std::array<MatchConfigParts::TeamSection*, 2> m_teams {};
    quint64 m_logoRequest = 0;
    bool m_readingLogo = false;
};
