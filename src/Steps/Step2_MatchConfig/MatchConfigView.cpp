/*
 * Builds wizard step 2: a form with format and set-count pickers, an optional logo and two team
 * sections, centred in a scroll area inside a WizardFrame. Every edit goes only into m_form, a
 * MatchConfigForm loaded once from the stored configuration; formChanged re-validates it to show
 * the hint and enable Continue, and keepConfig, run on Continue, writes it to the state and saves.
 * retranslate rewrites every text from the state's language and the form's format and logo. The
 * logo thumbnail is read on a worker, and a request counter ensures only the latest file's picture
 * is shown.
 */
#include "Steps/Step2_MatchConfig/MatchConfigView.h"

#include "Components/ButtonStyle.h"
#include "Components/Palette.h"
#include "Components/SlimScrollArea.h"
#include "Components/Symbols.h"
#include "Components/TextLabel.h"
#include "Documents/DocumentFlows.h"
#include "Models/AppState.h"
#include "Models/Persistence.h"
#include "Platform/Dialogs.h"
#include "Platform/ImageFile.h"
#include "Platform/Threads.h"
#include "Steps/ElidedLabel.h"
#include "Steps/StepIndicator.h"
#include "Steps/WizardFrame.h"
#include "Templates/TemplateRenderer.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The platform's red, as destructive text buttons show it on a dark background.
constexpr QColor kRed { 255, 69, 58 };

// A vertical layout without margins; callers choose only the spacing.
QVBoxLayout* column(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

namespace MatchConfigParts {

// A row of exclusive segments, each standing for a whole number; one is always chosen. The
// form follows the chosen segment however it comes to be checked: a click, or the toggle
// that assistive technology offers for a checkable button.
class SegmentedPicker final : public QWidget {
public:
    explicit SegmentedPicker(QWidget* parent)
        : QWidget(parent)
        , m_group(new QButtonGroup(this))
        , m_row(new QHBoxLayout(this))
    {
        setObjectName(QStringLiteral("SegmentedPicker"));
        setAttribute(Qt::WA_StyledBackground);
        // Every segment shares this style: the checked one takes the accent fill, and focus shows
        // as a border because the buttons have no other focus frame.
        setStyleSheet(QStringLiteral("#SegmentedPicker { background: %1; border: 1px solid %2; border-radius: 7px; }"
                                     "QToolButton { color: %3; background: transparent; border: 1px solid transparent;"
                                     " border-radius: 5px; padding: 3px 12px; }"
                                     "QToolButton:hover { color: %4; }"
                                     "QToolButton:checked { color: white; background: %5; }"
                                     "QToolButton:focus { border-color: %4; }")
                          .arg(DS::surface.name(), DS::separator.name(), DS::textSecondary.name(),
                              DS::textPrimary.name(), DS::accent.name()));
        m_row->setContentsMargins(2, 2, 2, 2);
        m_row->setSpacing(2);
        // Exclusive, so checking one segment unchecks the others, and clicking the checked segment
        // does not uncheck it.
        m_group->setExclusive(true);
        // idToggled also fires for the segment losing its check; only the newly checked one is
        // reported, and its id is bounds-checked before it is used as an index into m_values.
        connect(m_group, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
            if (checked && onChange && index >= 0 && std::size_t(index) < m_values.size())
                onChange(m_values[std::size_t(index)]);
        });
    }

    void setSegments(const std::vector<std::pair<QString, qint64>>& segments)
    {
        // Replacing segments removes the old buttons from the group before deleting them, so the
        // group keeps no dangling pointers.
        for (QAbstractButton* button : m_group->buttons()) {
            m_group->removeButton(button);
            delete button;
        }
        m_values.clear();
        for (const auto& [text, value] : segments) {
            auto* segment = new QToolButton(this);
            segment->setCheckable(true);
            segment->setFont(TextStyle::font(TextStyle::Style::body));
            segment->setCursor(Qt::PointingHandCursor);
            // Each button's id is its index in m_values, which is how idToggled and segment() map
            // between buttons and values.
            m_group->addButton(segment, int(m_values.size()));
            m_row->addWidget(segment);
            m_values.push_back(value);
            // Called after the value is pushed, so segment(value) already finds this button.
            setText(value, text);
        }
    }

    void setText(qint64 value, const QString& text)
    {
        if (QAbstractButton* button = segment(value)) {
            button->setText(text);
            button->setAccessibleName(text);
        }
    }

    void setValue(qint64 value)
    {
        // An unknown value changes nothing; a known one goes through idToggled and so calls
        // onChange if it is set.
        if (QAbstractButton* button = segment(value))
            button->setChecked(true);
    }

    QAbstractButton* segment(qint64 value) const
    {
        // A linear search; with duplicate values the first segment wins.
        for (std::size_t i = 0; i < m_values.size(); ++i)
            if (m_values[i] == value)
                return m_group->button(int(i));
        return nullptr;
    }

    std::function<void(qint64)> onChange;

private:
    QButtonGroup* m_group;
    QHBoxLayout* m_row;
    std::vector<qint64> m_values;
};

// A caption over one control: caption text, upper case, tracked 0.5, in the secondary
// colour. The control is named after the caption for assistive technology.
class LabeledField final : public QWidget {
public:
    LabeledField(QWidget* content, QWidget* parent)
        : QWidget(parent)
        , m_caption(TextLabel::make(TextStyle::Style::caption, DS::textSecondary, this))
        , m_content(content)
    {
        m_caption->setFont(TextStyle::capitalsCaption(QFont::Normal, 0.5));
        // The buddy lets the caption's mnemonic move focus to the control.
        m_caption->setBuddy(content);
        QVBoxLayout* layout = column(4);
        setLayout(layout);
        layout->addWidget(m_caption);
        layout->addWidget(content);
    }

    void setCaption(const QString& caption)
    {
        m_caption->setText(caption);
        // The accessible name is renewed with every caption, so it follows language and format
        // changes.
        m_content->setAccessibleName(caption);
    }

private:
    QLabel* m_caption;
    QWidget* m_content;
};

QLineEdit* textField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFont(TextStyle::font(TextStyle::Style::body));
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                                        " border-radius: 6px; padding: 4px 7px; }"
                                        "QLineEdit:focus { border-color: %4; }")
                             .arg(DS::textPrimary.name(), DS::surface.name(), DS::separator.name(), DS::accent.name()));
    return field;
}

// One side: its title beside an accent bar, the player's name and flag and, in doubles,
// the partner's.
class TeamSection final : public QWidget {
public:
    explicit TeamSection(QWidget* parent)
        : QWidget(parent)
        , m_title(TextLabel::make(TextStyle::Style::headline, DS::textPrimary, this))
    {
        // The accent bar, 3 wide and as high as the title, then 3 of space.
        auto* bar = new QWidget(this);
        bar->setFixedWidth(3);
        Palette::fillBackground(bar, DS::accent);
        auto* title = new QHBoxLayout;
        title->setSpacing(3);
        title->addWidget(bar);
        title->addWidget(m_title, 1);
        QVBoxLayout* layout = column(12);
        setLayout(layout);
        layout->addLayout(title);
        // Fields are created in the enumerator order name, flag, partner, partnerFlag, so
        // m_fields[which] and m_labeled[which] match the Field passed to field().
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            m_fields[i] = textField(this);
            m_labeled[i] = new LabeledField(m_fields[i], this);
            layout->addWidget(m_labeled[i]);
        }
        // The stretch keeps the fields at the top when the other team's column is taller.
        layout->addStretch(1);
    }

    enum Field { name, flag, partner, partnerFlag };

    QLineEdit* field(Field which) const { return m_fields[which]; }

    void setTexts(const QString& title, MatchFormat format, const QString& namePlaceholder,
        const QString& partnerPlaceholder, const AppState& state)
    {
        m_title->setText(title);
        // In doubles the first player is captioned as player 1, in singles as the player's name.
        m_labeled[name]->setCaption(state.t(format == MatchFormat::doubles ? L10nKey::player1 : L10nKey::playerName));
        m_labeled[flag]->setCaption(state.t(L10nKey::flag));
        m_labeled[partner]->setCaption(state.t(L10nKey::player2));
        m_labeled[partnerFlag]->setCaption(state.t(L10nKey::player2Flag));
        m_fields[name]->setPlaceholderText(namePlaceholder);
        m_fields[partner]->setPlaceholderText(partnerPlaceholder);
        m_fields[flag]->setPlaceholderText(state.t(L10nKey::optional_));
        m_fields[partnerFlag]->setPlaceholderText(state.t(L10nKey::optional_));
        // The partner rows are only hidden in singles; their texts stay in the fields and the
        // form.
        m_labeled[partner]->setVisible(format == MatchFormat::doubles);
        m_labeled[partnerFlag]->setVisible(format == MatchFormat::doubles);
    }

private:
    QLabel* m_title;
    std::array<QLineEdit*, 4> m_fields {};
    std::array<LabeledField*, 4> m_labeled {};
};

// The chosen logo, fitted into 44 x 44 on the surface colour, or the "photo" symbol while
// there is no picture; rounded 6 with a separator outline either way.
class LogoThumbnail final : public QWidget {
public:
    explicit LogoThumbnail(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(MatchConfigView::kThumbnailSide, MatchConfigView::kThumbnailSide);
    }

    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // The same rounded shape fills the surface and, below, clips the picture to the corners.
        const QPainterPath shape = TemplateRenderer::cgRoundRect(box, 6);
        painter.fillPath(shape, DS::surface);
        if (!m_image.isNull()) {
            painter.save();
            painter.setClipPath(shape);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Fitted inside, never cropped: a 200 x 100 picture in 44 x 44 becomes 44 x 22,
            // centred with 11 of surface above and below.
            const QSizeF size = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(box.center());
            painter.drawImage(target, m_image);
            painter.restore();
        } else {
            QColor symbol = DS::textSecondary;
            symbol.setAlphaF(0.6);
            // A 20 x 20 symbol centred in the box, drawn at 60 percent of the secondary colour's
            // opacity.
            const QRectF icon(box.center() - QPointF(10, 10), QSizeF(20, 20));
            Symbols::draw(painter, Symbol::photo, icon, symbol);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(DS::separator, 1));
        // Inset half a pixel with the radius reduced by the same amount, so the 1-wide stroke lies
        // inside the widget along the fill's edge.
        painter.drawPath(TemplateRenderer::cgRoundRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5.5));
    }

private:
    QImage m_image;
};

} // namespace MatchConfigParts

using namespace MatchConfigParts;

MatchConfigView::MatchConfigView(const StepContext& context, QWidget* parent)
    : QWidget(parent)
    , m_state(context.state)
    , m_dialogs(context.dialogs)
    , m_form(MatchConfigForm::load(context.state.matchConfig(), context.state.selectedSport()))
    , m_frame(new WizardFrame(this))
    , m_indicator(new StepIndicator(context.state, context.dialogs, WizardStep::matchConfig, this))
    , m_hint(TextLabel::make(TextStyle::Style::caption, DS::textSecondary, this))
{
    setObjectName(QStringLiteral("MatchConfigView"));

    auto* form = new QWidget;
    form->setMaximumWidth(680);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    buildForm(form);

    // The form stands at most 680 wide, centred when there is more room.
    auto* content = new QWidget;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // A factor of 1000 against 1 on each side gives the form nearly all the width up to its 680
    // maximum; beyond that the two stretches share what is left and centre it.
    row->addWidget(form, 1000);
    row->addStretch(1);
    QVBoxLayout* outer = column(0);
    content->setLayout(outer);
    outer->addLayout(row);
    // The stretch below keeps the form at the top of a tall viewport.
    outer->addStretch(1);

    m_frame->setContent(SlimScrollArea::make(content));

    // Continue passes only when keepConfig stores a valid form.
    m_frame->connectSteps(m_state, WizardStep::matchConfig, [this] { return keepConfig(); });
    m_frame->addLeading(m_indicator);
    m_frame->addTrailing(m_hint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    connect(&m_state, &AppState::languageChanged, this, &MatchConfigView::retranslate);
    // Runs after buildForm because it writes to every picker, label and field caption; then
    // formChanged sets the initial validity and logoChanged starts reading a stored logo.
    retranslate();
    formChanged();
    logoChanged();
}

// Top to bottom: the pickers, the logo, the teams.
void MatchConfigView::buildForm(QWidget* form)
{
    // Built in display order, which is also Qt's default Tab order among the form's children.
    QHBoxLayout* pickers = makePickers(form);
    QVBoxLayout* logo = makeLogoSection(form);
    QHBoxLayout* teams = makeTeams(form);

    QVBoxLayout* rows = column(28);
    rows->setContentsMargins(32, 32, 32, 32);
    form->setLayout(rows);
    rows->addLayout(pickers);
    rows->addLayout(logo);
    rows->addLayout(teams);
}

// The format (sports played in doubles only) and the number of sets.
QHBoxLayout* MatchConfigView::makePickers(QWidget* form)
{
    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(16);
    // Without doubles, the format picker and its field are never created, which is why retranslate
    // and formatSegment test m_formatPicker.
    if (supportsDoubles(m_state.selectedSport()))
        pickers->addWidget(makeFormatField(form), 0, Qt::AlignVCenter);
    pickers->addWidget(makeSetsField(form), 0, Qt::AlignVCenter);
    pickers->addStretch(1);
    return pickers;
}

QWidget* MatchConfigView::makeFormatField(QWidget* form)
{
    m_formatPicker = new SegmentedPicker(form);
    // The segments start without text; retranslate gives them the words of the current language.
    m_formatPicker->setSegments(
        { { QString(), qint64(MatchFormat::singles) }, { QString(), qint64(MatchFormat::doubles) } });
    // The value is set before onChange is assigned, so building the picker runs neither
    // retranslate nor formChanged.
    m_formatPicker->setValue(qint64(m_form.format));
    m_formatPicker->onChange = [this](qint64 value) {
        // A format change re-captions the team fields and shows or hides the partner rows through
        // retranslate, then re-validates, since doubles also needs both partners named.
        m_form.format = MatchFormat(value);
        retranslate();
        formChanged();
    };
    m_formatField = new LabeledField(m_formatPicker, form);
    return m_formatField;
}

QWidget* MatchConfigView::makeSetsField(QWidget* form)
{
    m_setsPicker = new SegmentedPicker(form);
    std::vector<std::pair<QString, qint64>> counts;
    for (const qint64 count : numberOfSetsOptions(m_state.selectedSport()))
        counts.emplace_back(MatchConfigForm::setCountLabel(count), count);
    m_setsPicker->setSegments(counts);
    // load has already replaced any count this sport does not offer, so one segment is always
    // checked here.
    m_setsPicker->setValue(m_form.numberOfSets);
    // The set count does not affect validity, so no formChanged is needed.
    m_setsPicker->onChange = [this](qint64 value) { m_form.numberOfSets = value; };
    m_setsField = new LabeledField(m_setsPicker, form);
    return m_setsField;
}

// The logo's caption over its row: thumbnail, name or "no logo" over the hint, its buttons.
QVBoxLayout* MatchConfigView::makeLogoSection(QWidget* form)
{
    makeLogoControls(form);

    QVBoxLayout* logoTexts = column(4);
    logoTexts->addStretch(1);
    logoTexts->addWidget(m_logoName);
    logoTexts->addWidget(m_logoHint);
    logoTexts->addStretch(1);
    QVBoxLayout* logoButtons = column(4);
    logoButtons->addWidget(m_logoButton, 0, Qt::AlignHCenter);
    logoButtons->addWidget(m_removeLogo, 0, Qt::AlignHCenter);
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(12);
    logoRow->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    logoRow->addLayout(logoTexts, 1);
    logoRow->addLayout(logoButtons);
    QVBoxLayout* logo = column(8);
    logo->addWidget(m_logoCaption);
    logo->addLayout(logoRow);
    return logo;
}

void MatchConfigView::makeLogoControls(QWidget* form)
{
    m_logoCaption = TextLabel::make(TextStyle::Style::caption, DS::textSecondary, form);
    m_logoCaption->setFont(TextStyle::capitalsCaption());
    m_thumbnail = new LogoThumbnail(form);
    m_logoName = new ElidedLabel(form);
    m_logoName->setFont(TextStyle::font(TextStyle::Style::caption));
    m_logoName->setColor(DS::textPrimary);
    m_logoHint = TextLabel::make(TextStyle::Style::caption, DS::textSecondary, form);
    QFont hintFont = m_logoHint->font();
    // The hint is shrunk to 9 pixels while keeping the caption style's other font settings.
    hintFont.setPixelSize(9);
    m_logoHint->setFont(hintFont);
    m_logoButton = new QPushButton(form);
    ButtonStyle::bordered(m_logoButton);
    m_logoButton->setFont(TextStyle::font(TextStyle::Style::caption));
    connect(m_logoButton, &QPushButton::clicked, this, &MatchConfigView::pickLogo);
    m_removeLogo = new QPushButton(form);
    ButtonStyle::borderless(m_removeLogo, kRed);
    m_removeLogo->setFont(TextStyle::font(TextStyle::Style::caption));
    m_removeLogo->setCursor(Qt::PointingHandCursor);
    // Removing clears only the form's URL; logoChanged then retranslates, hides this button and
    // empties the thumbnail.
    connect(m_removeLogo, &QPushButton::clicked, this, [this] {
        m_form.logoURL.reset();
        logoChanged();
    });
}

// The teams, side by side with a line between them.
QHBoxLayout* MatchConfigView::makeTeams(QWidget* form)
{
    auto* teams = new QHBoxLayout;
    teams->setSpacing(24);
    for (std::size_t i = 0; i < m_teams.size(); ++i) {
        m_teams[i] = new TeamSection(form);
        // The separator line is inserted only before the second team, between the two sections.
        if (i == 1) {
            auto* line = new QWidget(form);
            line->setFixedWidth(1);
            Palette::fillBackground(line, DS::separator);
            teams->addWidget(line);
        }
        teams->addWidget(m_teams[i], 1);
    }
    // Bound once both sections exist, since it reaches into each of them.
    bindTeamFields();
    return teams;
}

// Each team's fields start from the form's texts and write them back as they are typed.
void MatchConfigView::bindTeamFields()
{
    // Pointers into m_form in the same order as TeamSection's Field enumerators, so the enumerator
    // picks its string; the lambdas below keep these pointers into the view's own member.
    const std::array<std::array<QString*, 4>, 2> values { {
        { &m_form.p1Name, &m_form.p1Flag1, &m_form.p1Partner, &m_form.p1Flag2 },
        { &m_form.p2Name, &m_form.p2Flag1, &m_form.p2Partner, &m_form.p2Flag2 },
    } };
    for (std::size_t team = 0; team < 2; ++team) {
        for (const auto field :
            { TeamSection::name, TeamSection::flag, TeamSection::partner, TeamSection::partnerFlag }) {
            QString* value = values[team][std::size_t(field)];
            QLineEdit* edit = m_teams[team]->field(field);
            // The text is filled before connecting, so loading does not call formChanged; every
            // later edit stores the raw text, which is trimmed only when validated or stored.
            edit->setText(*value);
            connect(edit, &QLineEdit::textChanged, this, [this, value](const QString& text) {
                *value = text;
                formChanged();
            });
        }
    }
}

QPushButton* MatchConfigView::backButton() const
{
    return m_frame->backButton();
}

QPushButton* MatchConfigView::continueButton() const
{
    return m_frame->forwardButton();
}

QAbstractButton* MatchConfigView::formatSegment(MatchFormat format) const
{
    // Null when the sport has no doubles and so no format picker.
    return m_formatPicker ? m_formatPicker->segment(qint64(format)) : nullptr;
}

QAbstractButton* MatchConfigView::setCountSegment(qint64 count) const
{
    // Null for a count this sport does not offer.
    return m_setsPicker->segment(count);
}

QLineEdit* MatchConfigView::nameField(int team) const
{
    // team is 0 or 1, an index into m_teams.
    return m_teams[std::size_t(team)]->field(TeamSection::name);
}

QLineEdit* MatchConfigView::partnerField(int team) const
{
    return m_teams[std::size_t(team)]->field(TeamSection::partner);
}

QLineEdit* MatchConfigView::flagField(int team) const
{
    return m_teams[std::size_t(team)]->field(TeamSection::flag);
}

QLineEdit* MatchConfigView::partnerFlagField(int team) const
{
    return m_teams[std::size_t(team)]->field(TeamSection::partnerFlag);
}

QImage MatchConfigView::logoThumbnail() const
{
    return m_thumbnail->image();
}

// Besides the language, the texts depend on the form's format and logo, so format changes and
// logoChanged call this too.
void MatchConfigView::retranslate()
{
    m_frame->setTitle(m_state.t(L10nKey::matchConfig));
    m_frame->setSubtitle(m_state.t(L10nKey::matchConfigSubtitle));
    m_frame->backButton()->setText(m_state.t(L10nKey::back));
    m_frame->forwardButton()->setText(m_state.t(L10nKey::continueBtn));
    m_hint->setText(m_state.t(L10nKey::fillNamesToContinue));
    if (m_formatPicker) {
        m_formatField->setCaption(m_state.t(L10nKey::matchFormat));
        m_formatPicker->setText(qint64(MatchFormat::singles), m_state.t(L10nKey::singles));
        m_formatPicker->setText(qint64(MatchFormat::doubles), m_state.t(L10nKey::doubles));
    }
    m_setsField->setCaption(m_state.t(L10nKey::numberOfSets));
    m_logoCaption->setText(m_state.t(L10nKey::logoOptional));
    m_logoHint->setText(m_state.t(L10nKey::logoScoreboardHint));
    m_removeLogo->setText(m_state.t(L10nKey::removeLogo));
    m_removeLogo->setAccessibleName(m_removeLogo->text());
    m_teams[0]->setTexts(m_state.t(L10nKey::team1), m_form.format, m_state.t(L10nKey::egHalvecki),
        m_state.t(L10nKey::egVordun), m_state);
    m_teams[1]->setTexts(
        m_state.t(L10nKey::team2), m_form.format, m_state.t(L10nKey::egTemaroz), m_state.t(L10nKey::egPirel), m_state);
    // The logo's texts depend on the language too.
    const bool hasLogo = m_form.logoURL.has_value();
    m_logoButton->setText(m_state.t(hasLogo ? L10nKey::changeLogo : L10nKey::chooseLogo));
    m_logoButton->setAccessibleName(m_logoButton->text());
    // The name shown is the last path segment of the logo's URL; without a logo the placeholder is
    // greyed.
    m_logoName->setText(hasLogo ? m_form.logoURL->fileName() : m_state.t(L10nKey::noLogo));
    m_logoName->setColor(hasLogo ? DS::textPrimary : DS::textSecondary);
}

void MatchConfigView::formChanged()
{
    // Run on every keystroke and format change; the hint is shown exactly while Continue is
    // disabled.
    const bool valid = m_form.isValid();
    m_hint->setVisible(!valid);
    m_frame->forwardButton()->setEnabled(valid);
}

// A new logo file (or none): its texts and buttons now, its thumbnail once a worker has
// read it. Only the latest file's picture is shown.
void MatchConfigView::logoChanged()
{
    retranslate();
    // The remove button appears only while a logo is set.
    m_removeLogo->setVisible(m_form.logoURL.has_value());
    // Emptied at once so the previous picture does not linger while the new file is read or after
    // the logo is removed.
    m_thumbnail->setImage({});
    // Bumping the counter marks any read already running as stale.
    ++m_logoRequest;
    // While a read runs nothing new starts; its reply sees the moved counter and reads again.
    if (!m_readingLogo)
        readLogo();
}

// One read at a time: files picked while one is read wait for it, and then only the last of
// them is read; the others never are.
void MatchConfigView::readLogo()
{
    // With no logo or a non-local URL nothing is read, the busy flag stays false and the thumbnail
    // stays empty.
    if (!m_form.logoURL || !m_form.logoURL->isLocalFile())
        return;
    // The counter at the start of this read, compared again in the reply.
    const quint64 request = m_logoRequest;
    // Decoded at the size it is shown, in device pixels: never the whole picture.
    const int side = int(std::ceil(kThumbnailSide * m_thumbnail->devicePixelRatioF()));
    m_readingLogo = true;
    // The worker gets the path and side by value and touches nothing of the view.
    Threads::deliver(Threads::run([path = m_form.logoURL->toLocalFile(), side] {
        return ImageFile::read(path, {}, nullptr, ImageFile::Fit { QSize(side, side) });
    }),
        this, [this, request](const QImage& thumbnail) {
            // The busy flag is cleared first, so a read begun from the else-branch can set it
            // again.
            m_readingLogo = false;
            if (request == m_logoRequest)
                m_thumbnail->setImage(thumbnail);
            else
                readLogo();
        });
}

void MatchConfigView::pickLogo()
{
    const std::optional<QString> chosen = DocumentFlows::pickImage(m_state, m_dialogs);
    // With no path chosen the form and thumbnail stay as they were.
    if (!chosen)
        return;
    // Made from a local path, so readLogo's isLocalFile test passes.
    m_form.logoURL = QUrl::fromLocalFile(*chosen);
    logoChanged();
}

bool MatchConfigView::keepConfig()
{
    // An invalid form stores nothing and returns false; otherwise the form is built for the
    // current sport, stored in the state and saved.
    if (!m_form.isValid())
        return false;
    m_state.setMatchConfig(m_form.makeConfig(m_state.selectedSport()));
    Persistence::save(m_state);
    return true;
}
