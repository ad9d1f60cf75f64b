/*
 * Lays out the shared frame of a wizard step: a title header, a divider, the step's content in a
 * stretch slot, another divider, and a footer of buttons ending in the forward button. Screens set
 * the texts, put in their content and call connectSteps to make back and forward move the state's
 * step. Extra footer widgets go before or after the stretch. The frame remembers them, the content
 * and both buttons, so that on first show it can set the Tab order to match the order shown.
 */
#include "Steps/WizardFrame.h"

#include "Components/ButtonStyle.h"
#include "Components/Divider.h"
#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The shortcut belongs to the button, so it is off while the button is disabled or hidden
// and pressing it is a click, as a mouse click would be.
void giveShortcut(QPushButton* button, const QKeySequence& keys)
{
    auto* shortcut = new QShortcut(keys, button);
    // With a window context, the shortcut works anywhere in the button's window, not only while
    // the button has focus.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}

} // namespace

WizardFrame::WizardFrame(QWidget* parent)
    : QWidget(parent)
    , m_title(TextLabel::make(TextStyle::Style::largeTitle, DS::textPrimary, this))
    , m_subtitle(TextLabel::make(TextStyle::Style::body, DS::textSecondary, this))
    , m_footer(new QHBoxLayout)
    , m_forward(new QPushButton(this))
{
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_subtitle->setWordWrap(true);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(32, 28, 32, 24);
    header->setSpacing(4);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);

    ButtonStyle::prominent(m_forward);
    m_forward->setFont(TextStyle::font(TextStyle::Style::body));
    giveShortcut(m_forward, QKeySequence(Qt::CTRL | Qt::Key_Return));

    m_footer->setContentsMargins(32, 16, 32, 16);
    m_footer->setSpacing(8);
    m_footer->addStretch(1);
    m_footer->addWidget(m_forward);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addLayout(header);
    m_column->addWidget(new Divider(this));
    m_column->addStretch(1); // the content's place
    m_column->addWidget(new Divider(this));
    m_column->addLayout(m_footer);
}

void WizardFrame::setTitle(const QString& title)
{
    m_title->setText(title);
}

void WizardFrame::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
}

void WizardFrame::setTitleTracking(qreal points)
{
    QFont font = m_title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, points);
    m_title->setFont(font);
}

void WizardFrame::setContent(QWidget* content)
{
    const int at = 2; // after the header and its divider
    // The first call removes the stretch placeholder at that index and puts the content there with
    // stretch 1. Later calls swap the new widget into the old one's place and delete the old one.
    if (m_content) {
        m_column->replaceWidget(m_content, content);
        delete m_content;
    } else {
        delete m_column->takeAt(at);
        m_column->insertWidget(at, content, 1);
    }
    content->setParent(this);
    m_content = content;
}

void WizardFrame::connectSteps(AppState& state, WizardStep step, std::function<bool()> readyToGoOn)
{
    const qint64 number = qint64(step);
    // Step 0 gets no back button.
    if (number > 0)
        connect(addBackButton(), &QPushButton::clicked, this, [&state, number] { state.setStep(number - 1); });
    connect(m_forward, &QPushButton::clicked, this, [&state, number, ready = std::move(readyToGoOn)] {
        // An empty readiness check counts as always ready.
        if (!ready || ready())
            state.setStep(number + 1);
    });
}

QPushButton* WizardFrame::addBackButton()
{
    // Repeated calls return the same button, so it is inserted and counted only once.
    if (m_back)
        return m_back;
    m_back = new QPushButton(this);
    ButtonStyle::bordered(m_back);
    m_back->setFont(TextStyle::font(TextStyle::Style::body));
    giveShortcut(m_back, QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    m_footer->insertWidget(0, m_back);
    // m_leadingCount is the number of footer items before the stretch. The back button goes in at
    // 0, and leading widgets follow in the order they were added.
    ++m_leadingCount;
    return m_back;
}

void WizardFrame::addLeading(QWidget* widget)
{
    m_footer->insertWidget(m_leadingCount++, widget);
    m_leading.push_back(widget);
}

void WizardFrame::addTrailing(QWidget* widget)
{
    // Each trailing widget goes just before the forward button, so trailing widgets appear in the
    // order added.
    m_footer->insertWidget(m_footer->indexOf(m_forward), widget);
    m_trailing.push_back(widget);
}

void WizardFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done once, on the first show, when the content is normally in place.
    if (!m_focusOrdered) {
        m_focusOrdered = true;
        orderFocus();
    }
}

// Widgets join the focus chain in the order they were made, which is not the order the
// frame shows them in (its buttons are made before the step's content).
void WizardFrame::orderFocus()
{
    std::vector<QWidget*> chain;
    const auto collect = [&](QWidget* root) {
        if (!root)
            return;
        QList<QWidget*> widgets { root };
        widgets += root->findChildren<QWidget*>();
        // Only widgets that take Tab focus and belong to this window are kept; a child that is its
        // own window is left out.
        for (QWidget* widget : widgets)
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->window() == window())
                chain.push_back(widget);
    };
    collect(m_content);
    collect(m_back);
    for (QWidget* widget : m_leading)
        collect(widget);
    for (QWidget* widget : m_trailing)
        collect(widget);
    collect(m_forward);
    // Links neighbours in the chain: content first, then back, leading, trailing and forward.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}
