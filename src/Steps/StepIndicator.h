#pragma once

#include "Models/WizardStep.h"

#include <QColor>
#include <QWidget>

#include <vector>

class AppState;
class Dialogs;
class QAbstractButton;
class QComboBox;
class QToolButton;

// The footer group of the template, match and video steps: the five step circles joined
// by lines (a passed step's circle takes the user back to it), a button that starts over
// after a confirmation, and the interface language menu. A language chosen here is not
// saved by itself: it reaches the saved session with the next save.
class StepIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCircleSize = 18;
    static constexpr int kConnectorWidth = 24;
    static constexpr int kLanguageMenuWidth = 110;
    // Fixed in every language, so that anyone can find the way back to their own.
    static inline const QString kLanguageTooltip = QStringLiteral("Language / Langue / Idioma");

    // How one circle shows, seen from the step `currentStep` whose footer holds it; the
    // circles and steps by their numbers.
    struct Circle {
        QColor fill;
        // A passed step shows a check mark, the others their number (0 to 4).
        bool checkmark = false;
        QColor numberColor;
        // Only a passed step can be clicked.
        bool enabled = false;
        // The line after the circle (none after the last).
        QColor connector;
        bool operator==(const Circle&) const = default;
    };
    static Circle circle(qint64 step, qint64 currentStep);

    StepIndicator(AppState& state, Dialogs& dialogs, WizardStep currentStep, QWidget* parent = nullptr);

    QAbstractButton* circleButton(qint64 step) const;
    QToolButton* resetButton() const { return m_reset; }
    QComboBox* languageMenu() const { return m_language; }

private:
    void retranslate();
    void confirmReset();

    AppState& m_state;
    Dialogs& m_dialogs;
    qint64 m_currentStep;
    std::vector<QAbstractButton*> m_circles;
    QToolButton* m_reset = nullptr;
    QComboBox* m_language = nullptr;
};
