/*
 * Builds a collapsible section: a painted header toggle and a body holding the set and game
 * editors of the initial score. toggle() flips the expanded state, builds the editors when opening
 * and animates the body's maximum height between 0 and its size hint; the animation's end either
 * lifts the cap or hides the body. Editors exist only while expanded with a match configuration. A
 * configuration change schedules a rebuild, while score and language changes refresh the texts and
 * editors in place.
 */
#include "Sidebar/InitialScoreSection.h"

#include "Components/ModelButton.h"
#include "Components/Symbols.h"
#include "Models/AppState.h"
#include "Sidebar/InitialGameScoreEditor.h"
#include "Sidebar/ScoreBindings.h"
#include "Sidebar/SetScoreEditor.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// Inset on all four sides of the header row, inside which the title and chevron are laid out.
constexpr int kPadding = 10;
constexpr int kChevronSize = 9;
constexpr int kAnimationMilliseconds = 150;

// The header row: the section heading, and a chevron at the trailing edge that points up
// while the section is expanded (its checked state, which the section sets). The whole row
// takes the click.
class SectionToggle final : public ModelButton {
public:
    explicit SectionToggle(QWidget* parent)
        : ModelButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(TextStyle::capitalsCaption(QFont::DemiBold));
        const int height = std::max(metrics.height(), kChevronSize);
        // Width is padding on both sides, the heading's advance, an 8-pixel gap and the chevron;
        // height is the taller of the text line and the chevron, plus padding. With a 14-pixel
        // line: 14 + 2 × 10 = 34.
        return { 2 * kPadding + metrics.horizontalAdvance(text()) + 8 + kChevronSize, height + 2 * kPadding };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
        // The chevron sits flush with the inner right edge (QRect::right() is inclusive, hence the
        // +1) and is centred vertically.
        const QRectF chevron(inner.right() + 1 - kChevronSize, inner.top() + (inner.height() - kChevronSize) / 2.0,
            kChevronSize, kChevronSize);
        Symbols::draw(painter, isChecked() ? Symbol::chevronUp : Symbol::chevronDown, chevron, DS::textSecondary);
        // Drawn as the other sections' headings.
        const QFont heading = TextStyle::capitalsCaption(QFont::DemiBold);
        painter.setFont(heading);
        painter.setPen(DS::textSecondary);
        // The title ends 8 pixels before the chevron and is elided to that width, so a long
        // heading never runs under it.
        const QRect title(inner.left(), inner.top(), int(chevron.left()) - 8 - inner.left(), inner.height());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(heading).elidedText(text(), Qt::ElideRight, title.width()));
        // The row's ring keeps a little way in from its edge.
        if (hasFocus())
            SidebarStyle::paintFocusRing(painter, QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 4);
    }
};

} // namespace

InitialScoreSection::InitialScoreSection(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_headerButton(new SectionToggle(this))
    , m_body(new QWidget(this))
    , m_animation(new QPropertyAnimation(m_body, "maximumHeight", this))
    , m_rebuild(this, [this] { rebuild(); })
{
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(10, 0, 10, 10);
    body->setSpacing(12);
    // Hidden at first: the section starts collapsed, with no editors built.
    m_body->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_headerButton);
    layout->addWidget(m_body);

    m_animation->setDuration(kAnimationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Once opened, the height cap is lifted so the body can follow its editors' size; once closed,
    // the body is hidden so it takes no room at all.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_expanded)
            m_body->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            m_body->hide();
    });

    connect(m_headerButton, &QAbstractButton::clicked, this, &InitialScoreSection::toggle);
    // A configuration change may bring or remove the editors, so it rebuilds them on a later turn;
    // score and language changes only refresh in place.
    connect(&m_state, &AppState::matchConfigChanged, this, [this] { m_rebuild.schedule(); });
    connect(&m_state, &AppState::initialScoreChanged, this, &InitialScoreSection::refresh);
    connect(&m_state, &AppState::languageChanged, this, &InitialScoreSection::refresh);
    refresh();
}

void InitialScoreSection::toggle()
{
    m_expanded = !m_expanded;
    m_headerButton->setChecked(m_expanded);
    // Stopped first so a click during the animation starts the new one from the body's current
    // height, not from a full or empty one.
    m_animation->stop();
    if (m_expanded) {
        // The editors are built before the body is measured, so the end value of the animation
        // includes them.
        rebuild();
        m_body->setMaximumHeight(0);
        m_body->show();
        m_animation->setStartValue(0);
        m_animation->setEndValue(m_body->sizeHint().height());
    } else {
        // Closing starts from the height the body has now, which mid-opening is only part of its
        // hint.
        m_animation->setStartValue(m_body->height());
        m_animation->setEndValue(0);
    }
    m_animation->start();
}

void InitialScoreSection::rebuild()
{
    // The old editors are retired and every pointer cleared before anything new is built, so
    // refresh below never reaches an editor being discarded.
    QueuedRebuild::retire(m_editors);
    m_editors = nullptr;
    m_setEditor = nullptr;
    m_gameEditor = nullptr;
    // Built only while expanded with a match configuration; without one the section shows
    // its header alone.
    const std::optional<MatchConfig>& config = m_state.matchConfig();
    // Collapsing does not call rebuild, so the editors stay in the hidden body until the next
    // rebuild, which built collapsed leaves none.
    if (m_expanded && config) {
        // Both editors share one binding to the initial score.
        const Binding<SportScoreState> score = ScoreBindings::initialScoreBinding(m_state, *config);
        m_editors = new QWidget(m_body);
        m_setEditor = new SetScoreEditor(score, m_state, m_editors);
        m_gameEditor = new InitialGameScoreEditor(score, m_state, m_editors);
        auto* layout = new QVBoxLayout(m_editors);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        // The set rows keep their own width and sit in the middle; the game editor spans.
        layout->addWidget(m_setEditor, 0, Qt::AlignHCenter);
        layout->addWidget(m_gameEditor);
        m_body->layout()->addWidget(m_editors);
    }
    // The bottom margin of 10 is kept only when there are editors, so an empty body adds no height
    // under the header.
    m_body->layout()->setContentsMargins(10, 0, 10, m_editors ? 10 : 0);
    refresh();
    // Emitted after refresh, so a listener finds the new editors already showing the score.
    emit rebuilt();
}

void InitialScoreSection::refresh()
{
    m_headerButton->setText(m_state.t(L10nKey::initialScore));
    // The accessible name follows the translated header text at each refresh.
    m_headerButton->setAccessibleName(m_headerButton->text());
    if (m_setEditor)
        m_setEditor->refresh();
    if (m_gameEditor)
        m_gameEditor->refresh();
}
