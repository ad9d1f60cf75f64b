/*
 * Implements a bounded counter: a centred label beside stacked up and down arrows. Owners push
 * values in with showValue or let refresh read the binding. A click calls step, which reads the
 * bound value, moves it one step within the ScoreBindings range, writes it once and shows it
 * again. showValue formats the label and enables each arrow only while it can move the shown
 * value.
 */
#include "Sidebar/Stepper.h"

#include "Components/Palette.h"
#include "Components/TextLabel.h"
#include "Sidebar/PlainButton.h"
#include "Sidebar/ScoreBindings.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"
#include "Utils/L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr QSize kArrowSize { 15, 11 };
constexpr int kArrowSymbolSize = 9;

PlainButton* arrow(Symbol symbol, QWidget* parent)
{
    auto* button = new PlainButton(parent);
    button->setSymbol(symbol, kArrowSymbolSize);
    button->setLook({ DS::textPrimary, DS::surface, DS::separator, button->font() });
    button->setRadius(3);
    button->setFixedSize(kArrowSize);
    // Holding an arrow repeats its clicks, and each repeat is a separate step and write.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

Stepper::Stepper(Binding<qint64> value, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_format([](qint64 v) { return QString::number(v); })
    , m_label(TextLabel::make({}, SidebarStyle::counter(), DS::textPrimary, this))
    , m_up(arrow(Symbol::chevronUp, this))
    , m_down(arrow(Symbol::chevronDown, this))
{
    m_label->setAlignment(Qt::AlignCenter);

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(1);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(m_label);
    layout->addLayout(arrows);

    connect(m_up, &QAbstractButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { step(-1); });
}

void Stepper::setLabelFormat(std::function<QString(qint64)> format)
{
    m_format = std::move(format);
}

void Stepper::setLabelWidth(int width)
{
    m_label->setFixedWidth(width);
}

void Stepper::setLabelColor(const QColor& color)
{
    Palette::setColor(m_label, QPalette::WindowText, color);
}

void Stepper::setName(const QString& name, Language language)
{
    const QString up = L10n::format(L10n::t(language, L10nKey::stepUp), name);
    // The up arrow's text is compared too because it depends on the language, so an unchanged name
    // in a new language is still renamed.
    if (accessibleName() == name && m_up->accessibleName() == up)
        return;
    setAccessibleName(name);
    m_label->setAccessibleName(name);
    m_up->setAccessibleName(up);
    m_down->setAccessibleName(L10n::format(L10n::t(language, L10nKey::stepDown), name));
}

void Stepper::refresh()
{
    showValue(m_value.get());
}

void Stepper::showValue(qint64 value)
{
    m_label->setText(m_format(value));
    // At 99 the up arrow is disabled and at 0 the down arrow. A stored 120 leaves up disabled and
    // down enabled.
    m_up->setEnabled(value < ScoreBindings::kMaxCount);
    m_down->setEnabled(value > ScoreBindings::kMinCount);
}

void Stepper::step(qint64 delta)
{
    // One step towards the range; a stored extreme from a document never overflows.
    const qint64 value = m_value.get();
    qint64 next = value;
    if (delta > 0 && value < ScoreBindings::kMaxCount)
        next = std::max(value + 1, ScoreBindings::kMinCount);
    else if (delta < 0 && value > ScoreBindings::kMinCount)
        next = std::min(value - 1, ScoreBindings::kMaxCount);
    // When the value could not move, next equals the value read and is written back unchanged.
    m_value.set(next);
    // Reads back what the binding now holds, so the label shows the stored value.
    refresh();
}
