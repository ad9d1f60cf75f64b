/*
 * Builds the wizard footer's step row: a painted circle for each step with lines between them,
 * then a start-over button and the language menu. circle() works out each circle's look from its
 * step number relative to the current one, and the constructor uses that look for both the circle
 * and the line after it. Clicking a passed circle sets the state's step back to it. The reset
 * button asks through the dialogs before calling AppState::reset. Choosing a language writes it to
 * the state, and languageChanged brings the menu and the reset texts back in line through
 * retranslate().
 */
#include "Steps/StepIndicator.h"

#include "Components/ComboBoxChoice.h"
#include "Components/Palette.h"
#include "Components/Symbols.h"
#include "Models/AppState.h"
#include "Platform/Dialogs.h"
#include "Utils/DesignTokens.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

// One step's circle: filled, with a check mark or the step's number in its middle.
class StepCircle final : public QAbstractButton {
public:
    // The look is copied in once and never updated; each circle keeps the look it was built with.
    StepCircle(qint64 step, const StepIndicator::Circle& look, QWidget* parent)
        : QAbstractButton(parent)
        , m_step(step)
        , m_look(look)
    {
        setFixedSize(StepIndicator::kCircleSize, StepIndicator::kCircleSize);
        setFocusPolicy(Qt::TabFocus);
        // Circles for the current and later steps are disabled, so they take no clicks and show no
        // pointing cursor.
        setEnabled(look.enabled);
        if (look.enabled)
            setCursor(Qt::PointingHandCursor);
        setAccessibleName(QString::number(step));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.fill);
        painter.drawEllipse(box);
        // The focus ring is inset by half its 1.5 pen width, so the stroke stays inside the
        // widget's bounds.
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(DS::textPrimary, 1.5));
            painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
        }
        if (m_look.checkmark) {
            // An 8 by 8 box, moved by the centre minus half its side, so the check sits in the
            // middle.
            Symbols::draw(
                painter, Symbol::checkmark, QRectF(0, 0, 8, 8).translated(box.center() - QPointF(4, 4)), Qt::white);
            return;
        }
        QFont font = this->font();
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(m_look.numberColor);
        painter.drawText(box, Qt::AlignCenter, QString::number(m_step));
    }

private:
    qint64 m_step;
    StepIndicator::Circle m_look;
};

// The language menu: a framed box with the language's name and an up-down chevron at its
// end, as the platform's pop-up menus show it.
class LanguageMenu final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // The stylesheet hides the combo's own arrow, so the chevron is drawn over the base painting,
    // 8 pixels in from the right edge and centred vertically.
    void paintEvent(QPaintEvent* event) override
    {
        QComboBox::paintEvent(event);
        QPainter painter(this);
        const qreal side = 10;
        const QRectF chevron(width() - 8 - side, (height() - side) / 2, side, side);
        Symbols::draw(painter, Symbol::chevronUpDown, chevron, DS::textSecondary);
    }
};

QWidget* connector(const QColor& color, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedSize(StepIndicator::kConnectorWidth, 1);
    Palette::fillBackground(line, color);
    return line;
}

} // namespace

StepIndicator::Circle StepIndicator::circle(qint64 step, qint64 currentStep)
{
    Circle look;
    // Example with currentStep 2: steps 0 and 1 are accent-filled, checked and enabled, with
    // accent lines after them. Step 2 is accent-filled with a white number and disabled, with a
    // separator-coloured line after it. Steps 3 and 4 are separator-filled with secondary-coloured
    // numbers.
    look.fill = step <= currentStep ? DS::accent : DS::separator;
    look.checkmark = step < currentStep;
    look.numberColor = step == currentStep ? QColor(Qt::white) : DS::textSecondary;
    look.enabled = step < currentStep;
    look.connector = step < currentStep ? DS::accent : DS::separator;
    return look;
}

StepIndicator::StepIndicator(AppState& state, Dialogs& dialogs, WizardStep currentStep, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_currentStep(qint64(currentStep))
{
    auto* steps = new QHBoxLayout;
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(0);
    for (qint64 i = 0; i < kWizardStepCount; ++i) {
        const Circle look = circle(i, m_currentStep);
        auto* button = new StepCircle(i, look, this);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // This repeats circle()'s rule, so a click only ever moves back.
            if (i < m_currentStep)
                m_state.setStep(i);
        });
        m_circles.push_back(button);
        steps->addWidget(button);
        // No line follows the last circle.
        if (i + 1 < kWizardStepCount) {
            steps->addSpacing(6);
            steps->addWidget(connector(look.connector, this));
        }
    }

    // Made after the circles, so that Tab reaches them in the order they are shown.
    m_reset = new QToolButton(this);
    m_language = new LanguageMenu(this);
    const int symbolSize = 13;
    m_reset->setIcon(Symbols::icon(Symbol::arrowCounterclockwise, symbolSize, DS::textSecondary));
    m_reset->setIconSize(QSize(symbolSize, symbolSize));
    m_reset->setAutoRaise(true);
    m_reset->setCursor(Qt::PointingHandCursor);
    m_reset->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"
                                          "QToolButton:focus { border: 1px solid %1; border-radius: 4px; }")
                               .arg(DS::accent.name()));
    connect(m_reset, &QToolButton::clicked, this, &StepIndicator::confirmReset);

    // Each item's data holds the language's raw value; the menu is searched and read by it.
    for (const Language language : allCases<Language>())
        m_language->addItem(displayName(language), rawValue(language));
    ComboBoxChoice::acceptFromAssistiveTools(m_language);
    m_language->setFixedWidth(kLanguageMenuWidth);
    m_language->setStyleSheet(
        QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 6px; padding: 2px 8px; }"
                       "QComboBox:focus { border-color: %4; }"
                       "QComboBox::drop-down { border: none; width: 20px; }"
                       "QComboBox::down-arrow { image: none; }")
            .arg(DS::textPrimary.name(), DS::surface.name(), DS::separator.name(), DS::accent.name()));
    m_language->setToolTip(kLanguageTooltip);
    m_language->setAccessibleName(kLanguageTooltip);
    // activated fires only on a user's choice, not on the setCurrentIndex in retranslate, so
    // matching the menu to the state does not write back to it.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        // A raw value that maps to no Language is ignored.
        if (const auto language = fromRaw<Language>(m_language->itemData(index).toString()))
            m_state.setLanguage(*language);
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addLayout(steps);
    row->addWidget(m_reset);
    row->addWidget(m_language);

    connect(&m_state, &AppState::languageChanged, this, &StepIndicator::retranslate);
    retranslate();
}

QAbstractButton* StepIndicator::circleButton(qint64 step) const
{
    // A step outside 0 to the step count gives null instead of reading past the vector.
    return step >= 0 && step < kWizardStepCount ? m_circles[std::size_t(step)] : nullptr;
}

void StepIndicator::retranslate()
{
    const QString tooltip = m_state.t(L10nKey::resetTooltip);
    m_reset->setToolTip(tooltip);
    m_reset->setAccessibleName(tooltip);
    // findData gives -1 for a value with no item, and setCurrentIndex(-1) clears the selection.
    m_language->setCurrentIndex(m_language->findData(rawValue(m_state.language())));
}

void StepIndicator::confirmReset()
{
    const Dialogs::Confirmation question { m_state.t(L10nKey::resetDialogTitle), m_state.t(L10nKey::resetDialogMessage),
        m_state.t(L10nKey::resetConfirm), m_state.t(L10nKey::cancel) };
    // The state is reset only when the user confirms; cancelling leaves everything as it was.
    if (m_dialogs.confirm(question))
        m_state.reset();
}
