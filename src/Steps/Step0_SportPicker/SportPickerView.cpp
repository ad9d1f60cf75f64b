/*
 * Builds wizard step 0 inside a WizardFrame: one SelectableCard per sport in a three-column
 * CardGrid within a slim scroll area, a frameless language button that pops up a menu of every
 * language, and the frame's forward button. Clicks on a card or a menu entry only write to the
 * shared AppState and save it; they never touch the widgets directly. The state's languageChanged
 * and selectedSportChanged signals both lead to refresh, which rewrites every text and re-checks
 * the cards, so the screen follows the state however it changes. The cards sit in m_cards in
 * allCases order, which card() relies on to find a sport's card.
 */
#include "Steps/Step0_SportPicker/SportPickerView.h"

#include "Components/SlimScrollArea.h"
#include "Components/Symbols.h"
#include "Models/AppState.h"
#include "Models/Persistence.h"
#include "Steps/CardGrid.h"
#include "Steps/SelectableCard.h"
#include "Steps/WizardFrame.h"
#include "Templates/TemplateOffer.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Three cards to a row with 16 between them; kEmojiSize is the pixel size of the emoji drawn when
// a sport has no artwork.
constexpr int kColumns = 3;
constexpr int kSpacing = 16;
constexpr int kEmojiSize = 44;

void drawArtwork(QPainter& painter, const QRectF& box, SportID sport)
{
    // Looked up at every drawing, so that artwork added to the resources shows at once.
    const QImage image = SportPickerView::artwork(sport);
    if (!image.isNull()) {
        // Fills the box, cropped by its rounded corners.
        const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // Centred, so any overhang is split evenly and cut off by the box's clip: a 400 x 300
        // image in a 200 x 100 box scales by max(0.5, 0.33) = 0.5 to 200 x 150 and overhangs 25
        // above and below.
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
        return;
    }
    // Without an image, the sport's emoji is drawn centred in the box, kEmojiSize pixels high, in
    // the primary text colour.
    QFont font;
    font.setFamilies({ QStringLiteral("Noto Color Emoji") });
    font.setPixelSize(kEmojiSize);
    painter.setFont(font);
    painter.setPen(DS::textPrimary);
    painter.drawText(box, Qt::AlignCenter, emoji(sport));
}

} // namespace

SportPickerView::SportPickerView(const StepContext& context, QWidget* parent)
    : QWidget(parent)
    , m_state(context.state)
    , m_frame(new WizardFrame(this))
    , m_languageMenu(new QToolButton(this))
{
    setObjectName(QStringLiteral("SportPickerView"));
    m_frame->setTitleTracking(-0.5);

    auto* grid = new CardGrid(kColumns, kSpacing);
    // One card per sport, pushed in allCases order; card() indexes m_cards by the sport's value,
    // so that order must match the values from zero up.
    for (const SportID sport : allCases<SportID>()) {
        auto* card = new SelectableCard;
        card->setTitle(displayName(sport));
        // The lambda holds only the sport, so each paint asks for the artwork afresh and nothing
        // of the view is captured.
        card->setArtwork([sport](QPainter& painter, const QRectF& box) { drawArtwork(painter, box, sport); });
        // The click only changes the state; the card's checked mark then comes from refresh
        // through selectedSportChanged.
        connect(card, &SelectableCard::clicked, this, [this, sport] { chooseSport(sport); });
        m_cards.push_back(card);
    }
    grid->setCards(m_cards);
    m_frame->setContent(SlimScrollArea::make(grid));

    // The language menu: the language's own name and an up-down chevron, no frame. A click
    // pops the menu up below it; the button holds no menu of its own, since assistive
    // technology's only action on a button that pops one up at once does nothing.
    auto* menu = new QMenu(m_languageMenu);
    for (const Language language : allCases<Language>())
        menu->addAction(displayName(language), this, [this, language] { chooseLanguage(language); });
    // Set explicitly because the menu is a child of the button, which is made right to left below;
    // without this the menu would inherit that direction.
    menu->setLayoutDirection(Qt::LeftToRight);
    // popup takes screen coordinates, so the button's bottom-left corner (0, height) is mapped to
    // global before the menu opens there.
    connect(m_languageMenu, &QToolButton::clicked, menu,
        [this, menu] { menu->popup(m_languageMenu->mapToGlobal(QPoint(0, m_languageMenu->height()))); });
    m_languageMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The chevron follows the name.
    m_languageMenu->setLayoutDirection(Qt::RightToLeft);
    m_languageMenu->setIcon(Symbols::icon(Symbol::chevronUpDown, 10, DS::textSecondary));
    m_languageMenu->setIconSize(QSize(10, 10));
    m_languageMenu->setFont(TextStyle::font(TextStyle::Style::subheadline));
    m_languageMenu->setCursor(Qt::PointingHandCursor);
    // The frame is removed, so the text colour is the only focus cue: secondary normally, primary
    // while the button has focus.
    m_languageMenu->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent;"
                                                 " padding: 2px 0px; }"
                                                 "QToolButton:focus { color: %2; }")
                                      .arg(DS::textSecondary.name(), DS::textPrimary.name()));
    m_frame->addLeading(m_languageMenu);

    // On Continue the session is saved and the callback returns true unconditionally, so this step
    // sets no condition on moving forward.
    m_frame->connectSteps(m_state, WizardStep::sportPicker, [this] {
        Persistence::save(m_state);
        return true;
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // Both signals lead to refresh: the texts depend on the language, the checked card on the
    // sport, and the subtitles on the language.
    connect(&m_state, &AppState::languageChanged, this, &SportPickerView::refresh);
    connect(&m_state, &AppState::selectedSportChanged, this, &SportPickerView::refresh);
    // Run once here so that the first showing already has its texts and the stored sport's card
    // checked.
    refresh();
}

// Singles always comes first; " & " and the doubles word follow only for a sport that supports
// doubles, and the count is the size of that sport's template offer, filled into the
// templatesCount pattern.
QString SportPickerView::cardSubtitle(SportID sport, Language language)
{
    QString formats = L10n::t(language, L10nKey::singles);
    if (supportsDoubles(sport))
        formats += QStringLiteral(" & ") + L10n::t(language, L10nKey::doubles);
    const auto count = qint64(TemplateOffer::templates(sport).size());
    return formats + QStringLiteral(" · ") + L10n::format(L10n::t(language, L10nKey::templatesCount), count);
}

QImage SportPickerView::artwork(SportID sport)
{
    return QImage(QStringLiteral(":/artwork/%1.png").arg(imageName(sport)));
}

SelectableCard* SportPickerView::card(SportID sport) const
{
    // Indexes by the enum's numeric value; it relies on the constructor having pushed one card per
    // sport in allCases order.
    return m_cards[std::size_t(sport)];
}

QPushButton* SportPickerView::continueButton() const
{
    return m_frame->forwardButton();
}

// Rewrites every language-dependent text and re-derives each card's subtitle and checked state; a
// sport change alone comes here as well and redoes the texts too.
void SportPickerView::refresh()
{
    m_frame->setTitle(m_state.t(L10nKey::chooseSport));
    m_frame->setSubtitle(m_state.t(L10nKey::chooseSportSubtitle));
    m_frame->forwardButton()->setText(m_state.t(L10nKey::continueBtn));
    const QString language = displayName(m_state.language());
    m_languageMenu->setText(language);
    // The accessible name is the same language name that is shown, so assistive technology reads
    // the current language rather than an empty name.
    m_languageMenu->setAccessibleName(language);
    for (const SportID sport : allCases<SportID>()) {
        SelectableCard* sportCard = card(sport);
        sportCard->setSubtitle(cardSubtitle(sport, m_state.language()));
        // Exactly the selected sport's card ends up checked and every other card unchecked, so a
        // new choice moves the mark.
        sportCard->setChecked(sport == m_state.selectedSport());
    }
}

void SportPickerView::chooseSport(SportID sport)
{
    // The sport is set first, then the template becomes whatever afterChoosing returns for the new
    // sport and the previously chosen template; the save comes last so it records both.
    m_state.setSelectedSport(sport);
    m_state.setSelectedTemplate(TemplateOffer::afterChoosing(sport, m_state.selectedTemplate()));
    Persistence::save(m_state);
}

void SportPickerView::chooseLanguage(Language language)
{
    // Every view connected to languageChanged retranslates from the new language; the save keeps
    // it for the next session.
    m_state.setLanguage(language);
    Persistence::save(m_state);
}
