/*
 * Builds the export sheet as a dialog of four stacked screens (settings, running, done, failed)
 * and shows only the one that matches the phase of the controller's model. The model's signals and
 * AppState's change signals lead to render, which rewrites every screen from the state and the
 * model; progress changes go only to renderProgress. Buttons either call the controller, write
 * AppState (watermark and corner) or close the dialog, while format and preset live in m_choices.
 * checkSaveTo refreshes the Save to path and applies a check's answer only if no newer check has
 * started; a non-spontaneous hide cancels the current job.
 */
#include "Export/Sheet/ExportSheetView.h"

#include "Components/ActivitySpinner.h"
#include "Components/ButtonStyle.h"
#include "Components/ComboBoxChoice.h"
#include "Components/Divider.h"
#include "Components/Palette.h"
#include "Components/Symbols.h"
#include "Components/TextLabel.h"
#include "Documents/DocumentFlows.h"
#include "Export/ExportError.h"
#include "Export/ExportLocation.h"
#include "Export/ExportRequest.h"
#include "Models/AppState.h"
#include "Platform/Dialogs.h"
#include "Platform/StagedFile.h"
#include "Platform/Threads.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Phase = ExportSheetModel::Phase;

constexpr int kSheetWidth = 420;
constexpr int kSheetPadding = 32;
// Each screen's fixed width is the sheet's 420 less 32 of padding on both sides: 420 − 64 = 356.
constexpr int kScreenWidth = kSheetWidth - 2 * kSheetPadding;
constexpr int kStatusSymbolSize = 52;
constexpr int kWidePickerWidth = 190;
constexpr int kCornerPickerWidth = 140;
constexpr int kSavePathMaxWidth = 240;

constexpr QColor kGreen { 48, 209, 88 };
constexpr QColor kOrange { 255, 159, 10 };
constexpr QColor kRed { 255, 69, 58 };

// The settings box: a rounded fill behind its rows.
class RoundedPanel final : public QWidget {
public:
    RoundedPanel(const QColor& fill, qreal radius, QWidget* parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_radius(radius)
    {
    }

protected:
    // With no pen only the fill is drawn, and antialiasing smooths the rounded corners;
    // QRectF(rect()) covers the whole widget, so the fill reaches its edges.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_fill;
    qreal m_radius;
};

// The label starts empty. render sets its text every time in the user's language, so the title
// follows language changes.
QLabel* titleLabel(QWidget* parent)
{
    QFont font = TextStyle::font(TextStyle::Style::title2);
    font.setBold(true);
    QLabel* label = TextLabel::make(QString(), font, DS::textPrimary, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The label is fixed at the symbol's size so that layouts neither stretch nor shrink the icon.
QLabel* symbolLabel(Symbol symbol, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::icon(symbol, size, color).pixmap(QSize(size, size)));
    label->setFixedSize(size, size);
    return label;
}

QPushButton* button(QWidget* parent, const char* objectName)
{
    auto* result = new QPushButton(parent);
    result->setObjectName(QString::fromLatin1(objectName));
    // Return and Enter press the focused button, as Space does; with the focus on anything
    // else they press the screen's main action, its default button.
    result->setAutoDefault(true);
    result->setFont(TextStyle::font(TextStyle::Style::body));
    result->setCursor(Qt::PointingHandCursor);
    return result;
}

// A button's text is also what assistive technology reads.
void setText(QPushButton* button, const QString& text)
{
    button->setText(text);
    button->setAccessibleName(text);
}

// Zero margins leave the sheet frame's 32 on each side as the only padding around a screen.
QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The layout is made without an owner; it belongs to whatever layout or widget it is later added
// to.
QHBoxLayout* row()
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// Two buttons side by side at the centre of a screen.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second)
{
    QHBoxLayout* layout = row();
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch(1);
    return layout;
}

// A row of the settings box: its caption at the start, its control or value at the end.
QLabel* caption(QWidget* parent, const QString& text = {})
{
    return TextLabel::make(text, TextStyle::font(TextStyle::Style::callout), DS::textSecondary, parent);
}

// A summary row: its caption, and its value in medium weight at the end.
QHBoxLayout* summaryRow(QWidget* box, QLabel*& captionLabel, QLabel*& value, const char* objectName)
{
    QHBoxLayout* line = row();
    captionLabel = caption(box);
    QFont medium = TextStyle::font(TextStyle::Style::callout);
    medium.setWeight(QFont::Medium);
    value = TextLabel::make(QString(), medium, DS::textPrimary, box);
    value->setObjectName(QString::fromLatin1(objectName));
    line->addWidget(captionLabel);
    line->addStretch(1);
    line->addWidget(value);
    return line;
}

QComboBox* picker(QWidget* parent, const char* objectName, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setFont(TextStyle::font(TextStyle::Style::callout));
    combo->setFixedWidth(width);
    return combo;
}

// A picker's row; its caption is the picker's buddy.
QHBoxLayout* pickerRow(QLabel* captionLabel, QComboBox* combo)
{
    QHBoxLayout* line = row();
    captionLabel->setBuddy(combo);
    line->addWidget(captionLabel);
    line->addStretch(1);
    line->addWidget(combo);
    return line;
}

// Items go in allCases<E>() order, so item i stands for allCases<E>()[i]. The index handlers in
// addFormatRows and addWatermarkRows, and indexOf, all depend on that match.
template <typename E> void fill(QComboBox* combo, QString (*text)(E))
{
    for (const E value : allCases<E>())
        combo->addItem(text(value));
    ComboBoxChoice::acceptFromAssistiveTools(combo);
}

// Returns the position of value in allCases<E>(), which by fill is also its item index in the
// picker.
template <typename E> int indexOf(E value)
{
    const auto cases = allCases<E>();
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

} // namespace

// The controller is made with the engine passed in and owned through m_controller, so it goes with
// the view. All four screens exist before any connection or render, because render touches widgets
// on every screen.
ExportSheetView::ExportSheetView(AppState& state, Dialogs& dialogs, ExportJob::Engine engine, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_controller(std::make_unique<ExportController>(std::move(engine)))
{
    setObjectName(QStringLiteral("ExportSheetView"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
    frame->setSpacing(24);
    // The sheet is as wide as its screens and as tall as the one shown.
    frame->setSizeConstraint(QLayout::SetFixedSize);
    m_settings = makeSettingsScreen();
    m_running = makeRunningScreen();
    m_done = makeDoneScreen();
    m_failed = makeFailedScreen();
    // Every screen sits in the one frame and render hides all but one. A hidden widget takes no
    // room in the layout, so with the fixed size constraint the sheet takes the shown screen's
    // height.
    for (QWidget* screen : { m_settings, m_running, m_done, m_failed }) {
        screen->setFixedWidth(kScreenWidth);
        frame->addWidget(screen);
    }

    const ExportSheetModel& model = m_controller->model();
    // Phase, error and output changes redraw everything. Progress goes to renderProgress alone, so
    // each progress step touches only the bar and its percentage.
    connect(&model, &ExportSheetModel::phaseChanged, this, &ExportSheetView::render);
    connect(&model, &ExportSheetModel::errorMsgChanged, this, &ExportSheetView::render);
    connect(&model, &ExportSheetModel::errorCauseChanged, this, &ExportSheetView::render);
    connect(&model, &ExportSheetModel::outputURLChanged, this, &ExportSheetView::render);
    connect(&model, &ExportSheetModel::progressChanged, this, &ExportSheetView::renderProgress);
    // Every AppState change that alters a shown text or row redraws the sheet. The language is
    // among them because every caption comes from m_state.t.
    for (const auto change : { &AppState::languageChanged, &AppState::selectedTemplateChanged,
             &AppState::videoDurationChanged, &AppState::trimStartChanged, &AppState::trimEndChanged,
             &AppState::markersChanged, &AppState::watermarkURLChanged, &AppState::watermarkCornerChanged })
        connect(&m_state, change, this, &ExportSheetView::render);
    // The first Save to path comes from the default format and m_openedAt. checkSaveTo shows it at
    // once and may later replace it with the name its check returns.
    checkSaveTo(ExportLocation::outputURL(m_choices.format, m_openedAt));
    render();
}

ExportSheetView::~ExportSheetView() = default; // the controller cancels its exports, never waiting for them

// Top to bottom: the symbol and title, the no-markers warning, the settings box, the buttons.
QWidget* ExportSheetView::makeSettingsScreen()
{
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("ExportSettingsScreen"));
    QVBoxLayout* items = column(screen, 20);

    items->addWidget(symbolLabel(Symbol::exportCircle, kStatusSymbolSize, kGreen, screen), 0, Qt::AlignHCenter);
    m_title = titleLabel(screen);
    items->addWidget(m_title);
    items->addWidget(makeNoMarkersWarning(screen));
    items->addWidget(makeSettingsBox(screen));
    items->addLayout(makeSettingsButtons(screen));
    return screen;
}

QWidget* ExportSheetView::makeNoMarkersWarning(QWidget* screen)
{
    // The whole warning is one widget, so renderSettings can hide it with a single call whenever
    // the state has markers; the stretches at both ends centre it.
    m_noMarkers = new QWidget(screen);
    QHBoxLayout* warning = row();
    warning->setSpacing(4);
    m_noMarkers->setLayout(warning);
    const int warningSymbol = TextStyle::font(TextStyle::Style::caption).pixelSize() + 2;
    warning->addStretch(1);
    auto* warningIcon = symbolLabel(Symbol::exclamationTriangleOutline, warningSymbol, kOrange, m_noMarkers);
    warningIcon->setObjectName(QStringLiteral("exportNoMarkersSymbol"));
    warning->addWidget(warningIcon);
    m_noMarkersText = TextLabel::make(TextStyle::Style::caption, kOrange, m_noMarkers);
    warning->addWidget(m_noMarkersText);
    warning->addStretch(1);
    return m_noMarkers;
}

// The box's sections, divided by lines: what is exported, how, the watermark, where to.
QWidget* ExportSheetView::makeSettingsBox(QWidget* screen)
{
    // The box has radius 8 and 12 of inner margin on every side, so no row touches the rounded
    // edge.
    auto* box = new RoundedPanel(DS::surface, 8, screen);
    box->setObjectName(QStringLiteral("ExportSettingsBox"));
    QVBoxLayout* rows = column(box, 6);
    rows->setContentsMargins(12, 12, 12, 12);

    addSummaryRows(box, rows);
    rows->addWidget(new Divider(box));
    addFormatRows(box, rows);
    rows->addWidget(new Divider(box));
    addWatermarkRows(box, rows);
    rows->addWidget(new Divider(box));
    rows->addLayout(makeSaveToRow(box));
    return box;
}

void ExportSheetView::addSummaryRows(QWidget* box, QVBoxLayout* rows)
{
    // Captions and values start empty; renderSettings fills them from the state.
    rows->addLayout(summaryRow(box, m_templateCaption, m_templateValue, "exportTemplateValue"));
    rows->addLayout(summaryRow(box, m_durationCaption, m_durationValue, "exportDurationValue"));
    rows->addLayout(summaryRow(box, m_markersCaption, m_markersValue, "exportMarkersValue"));
}

// The format and the size preset, each remembered as a choice of this presentation.
void ExportSheetView::addFormatRows(QWidget* box, QVBoxLayout* rows)
{
    m_formatCaption = caption(box);
    m_format = picker(box, "exportFormatPicker", kWidePickerWidth);
    fill<ExportFormat>(m_format, &rawValue<ExportFormat>);
    rows->addLayout(pickerRow(m_formatCaption, m_format));
    // An index below 0 means no item is selected and is ignored. The save path is computed from
    // the format, so a new format starts a new check of that path.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        m_choices.format = allCases<ExportFormat>()[size_t(index)];
        checkSaveTo(ExportLocation::outputURL(m_choices.format, m_openedAt));
    });

    const QString presetText = QStringLiteral("Preset");
    m_preset = picker(box, "exportPresetPicker", kWidePickerWidth);
    m_preset->setAccessibleName(presetText);
    fill<ExportPreset>(m_preset, &rawValue<ExportPreset>);
    rows->addLayout(pickerRow(caption(box, presetText), m_preset));
    // The preset is only stored. It is read when the export starts and when renderSettings
    // restores the picker.
    connect(m_preset, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_choices.preset = allCases<ExportPreset>()[size_t(index)];
    });
}

// The watermark's buttons, then its corner; both write the state.
void ExportSheetView::addWatermarkRows(QWidget* box, QVBoxLayout* rows)
{
    QHBoxLayout* watermark = row();
    watermark->addWidget(caption(box, QStringLiteral("Watermark")));
    watermark->addStretch(1);
    m_removeWatermark = button(box, "watermarkRemoveButton");
    m_removeWatermark->setFont(TextStyle::font(TextStyle::Style::caption));
    ButtonStyle::borderless(m_removeWatermark, kRed);
    setText(m_removeWatermark, QStringLiteral("Remove"));
    // Clearing the URL writes only the state; renderSettings rebuilds the watermark rows from the
    // state.
    connect(m_removeWatermark, &QPushButton::clicked, this, [this] { m_state.setWatermarkURL(std::nullopt); });
    watermark->addWidget(m_removeWatermark);
    m_pickWatermark = button(box, "watermarkPickButton");
    m_pickWatermark->setFont(TextStyle::font(TextStyle::Style::callout));
    ButtonStyle::borderless(m_pickWatermark, DS::accent);
    connect(m_pickWatermark, &QPushButton::clicked, this, &ExportSheetView::pickWatermark);
    watermark->addWidget(m_pickWatermark);
    rows->addLayout(watermark);

    // The corner row is a widget of its own so that it can be hidden as a whole while no watermark
    // is chosen.
    m_cornerRow = new QWidget(box);
    const QString cornerText = QStringLiteral("Corner");
    m_corner = picker(m_cornerRow, "watermarkCornerPicker", kCornerPickerWidth);
    m_corner->setAccessibleName(cornerText);
    fill<WatermarkCorner>(m_corner, &displayName);
    QHBoxLayout* corner = pickerRow(caption(m_cornerRow, cornerText), m_corner);
    m_cornerRow->setLayout(corner);
    rows->addWidget(m_cornerRow);
    // The corner is written to AppState, not to m_choices, so it outlives this presentation of the
    // sheet.
    connect(m_corner, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_state.setWatermarkCorner(allCases<WatermarkCorner>()[size_t(index)]);
    });
}

QHBoxLayout* ExportSheetView::makeSaveToRow(QWidget* box)
{
    QHBoxLayout* saveTo = row();
    m_saveToCaption = caption(box);
    m_saveToPath = TextLabel::make(TextStyle::Style::caption, DS::textSecondary, box);
    m_saveToPath->setObjectName(QStringLiteral("exportSaveToPath"));
    m_saveToPath->setFont(TextStyle::monospacedFont(TextStyle::Style::caption));
    // The path is top-aligned and wraps within 240, so a long path grows downward beside the
    // caption's first line instead of widening the sheet.
    m_saveToPath->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_saveToPath->setWordWrap(true);
    m_saveToPath->setMaximumWidth(kSavePathMaxWidth);
    saveTo->addWidget(m_saveToCaption, 0, Qt::AlignTop);
    saveTo->addStretch(1);
    saveTo->addWidget(m_saveToPath, 0, Qt::AlignTop);
    return saveTo;
}

QHBoxLayout* ExportSheetView::makeSettingsButtons(QWidget* screen)
{
    m_cancel = button(screen, "exportSettingsCancelButton");
    ButtonStyle::bordered(m_cancel);
    // This Cancel, like the failed screen's Cancel, rejects the dialog. The hide that follows
    // reaches hideEvent, which cancels the current job.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_start = button(screen, "startExportButton");
    ButtonStyle::prominent(m_start);
    connect(m_start, &QPushButton::clicked, this, &ExportSheetView::startExport);
    return buttonRow(m_cancel, m_start);
}

QWidget* ExportSheetView::makeRunningScreen()
{
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("ExportRunningScreen"));
    QVBoxLayout* items = column(screen, 16);
    // The platform's spinner is about 28 wide; the screen shows it larger by 1.4.
    m_spinner = new ActivitySpinner(40, screen);
    Palette::setColor(m_spinner, QPalette::WindowText, DS::textPrimary);
    items->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_exporting = TextLabel::make(TextStyle::Style::headline, DS::textPrimary, screen);
    m_exporting->setAlignment(Qt::AlignHCenter);
    items->addWidget(m_exporting);
    m_progress = new QProgressBar(screen);
    m_progress->setObjectName(QStringLiteral("exportProgressBar"));
    // Whole percents: the bar's value is the percentage the text beside it shows, which is
    // what assistive technology reads as its value.
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    items->addWidget(m_progress);
    m_percent = TextLabel::make(TextStyle::Style::body, DS::textSecondary, screen);
    m_percent->setObjectName(QStringLiteral("exportPercentLabel"));
    m_percent->setAlignment(Qt::AlignHCenter);
    items->addWidget(m_percent);
    m_stop = button(screen, "exportRunningCancelButton");
    ButtonStyle::bordered(m_stop, kRed);
    // The screen only asks the controller. Any phase change that follows picks the next screen
    // through render.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_controller->cancel(); });
    items->addWidget(m_stop, 0, Qt::AlignHCenter);
    return screen;
}

QWidget* ExportSheetView::makeDoneScreen()
{
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("ExportDoneScreen"));
    QVBoxLayout* items = column(screen, 16);
    items->addWidget(symbolLabel(Symbol::checkmarkCircle, kStatusSymbolSize, kGreen, screen), 0, Qt::AlignHCenter);
    m_complete = titleLabel(screen);
    items->addWidget(m_complete);
    // The name of the file written (the engine may have added "_2"), then where it is.
    auto* file = new QVBoxLayout;
    file->setSpacing(4);
    m_fileName = TextLabel::make(TextStyle::Style::caption, DS::textSecondary, screen);
    m_fileName->setObjectName(QStringLiteral("exportDoneFileName"));
    m_fileName->setAlignment(Qt::AlignHCenter);
    m_fileName->setWordWrap(true);
    file->addWidget(m_fileName);
    m_filePath = TextLabel::make(TextStyle::Style::caption, DS::textSecondary, screen);
    m_filePath->setObjectName(QStringLiteral("exportDoneFilePath"));
    m_filePath->setFont(TextStyle::monospacedFont(TextStyle::Style::caption));
    m_filePath->setAlignment(Qt::AlignHCenter);
    m_filePath->setWordWrap(true);
    file->addWidget(m_filePath);
    items->addLayout(file);
    m_reveal = button(screen, "showInFolderButton");
    ButtonStyle::bordered(m_reveal);
    // The click reveals the path held in the model at that moment, not the shortened text on
    // screen. With no output path it does nothing, and render hides the button in that case.
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (const auto& path = m_controller->model().outputURL())
            m_dialogs.reveal(*path);
    });
    m_close = button(screen, "exportDoneButton");
    ButtonStyle::prominent(m_close);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    items->addLayout(buttonRow(m_reveal, m_close));
    return screen;
}

QWidget* ExportSheetView::makeFailedScreen()
{
    auto* screen = new QWidget(this);
    screen->setObjectName(QStringLiteral("ExportFailedScreen"));
    QVBoxLayout* items = column(screen, 16);
    items->addWidget(symbolLabel(Symbol::closeCircle, kStatusSymbolSize, kRed, screen), 0, Qt::AlignHCenter);
    m_failedTitle = titleLabel(screen);
    items->addWidget(m_failedTitle);
    // The error's text, and under it the cause it names, if any.
    const auto errorLine = [&](const char* name) {
        QLabel* label = TextLabel::make(TextStyle::Style::callout, DS::textSecondary, screen);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        items->addWidget(label);
        return label;
    };
    // The lambda captures items and screen by reference and is used only while this function runs.
    m_errorText = errorLine("exportErrorText");
    m_errorCause = errorLine("exportErrorCause");
    m_failedCancel = button(screen, "exportFailedCancelButton");
    ButtonStyle::bordered(m_failedCancel);
    connect(m_failedCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_retry = button(screen, "exportRetryButton");
    ButtonStyle::prominent(m_retry);
    // Retry returns the phase to idle, so render brings back the settings screen with the choices
    // as they were left.
    connect(m_retry, &QPushButton::clicked, this, [this] { m_controller->retry(); });
    items->addLayout(buttonRow(m_failedCancel, m_retry));
    return screen;
}

QWidget* ExportSheetView::currentScreen() const
{
    return screenOf(m_controller->model().phase()).screen;
}

// Pairs each phase with its screen and with the button that becomes default and takes the focus.
// The last return covers a value outside the four phases.
ExportSheetView::PhaseScreen ExportSheetView::screenOf(ExportSheetModel::Phase phase) const
{
    switch (phase) {
    case Phase::idle:
        return { m_settings, m_start };
    case Phase::running:
        return { m_running, m_stop };
    case Phase::done:
        return { m_done, m_close };
    case Phase::error:
        return { m_failed, m_retry };
    }
    return { m_settings, m_start };
}

void ExportSheetView::render()
{
    // Every screen is rewritten, not only the one shown, so a screen is already current when a
    // phase change reveals it.
    const ExportSheetModel& model = m_controller->model();
    setWindowTitle(m_state.t(L10nKey::exportVideoTitle));

    // The new screen first, so that the focus never falls out of the sheet.
    QWidget* screen = currentScreen();
    screen->show();
    for (QWidget* other : { m_settings, m_running, m_done, m_failed })
        if (other != screen)
            other->hide();

    renderSettings();

    m_exporting->setText(m_state.t(L10nKey::exporting));
    m_progress->setAccessibleName(m_exporting->text());
    setText(m_stop, m_state.t(L10nKey::cancel));
    renderProgress();

    m_complete->setText(m_state.t(L10nKey::exportComplete));
    // The done screen's file rows and reveal button appear only while the model names an output
    // file. With none, the old texts stay but are hidden.
    const auto written = ExportSheetRules::writtenFile(model.outputURL());
    m_fileName->setVisible(written.has_value());
    m_filePath->setVisible(written.has_value());
    m_reveal->setVisible(written.has_value());
    if (written) {
        m_fileName->setText(written->name);
        m_filePath->setText(written->shownPath);
    }
    setText(m_reveal, m_state.t(L10nKey::showInFinder));
    setText(m_close, m_state.t(L10nKey::done));

    m_failedTitle->setText(m_state.t(L10nKey::exportFailed));
    // Each error line is hidden when the model has no value for it, and its text is emptied.
    m_errorText->setVisible(model.errorMsg().has_value());
    m_errorText->setText(model.errorMsg().value_or(QString()));
    m_errorCause->setVisible(model.errorCause().has_value());
    m_errorCause->setText(model.errorCause() ? model.errorCause()->text(m_state.language()) : QString());
    setText(m_failedCancel, m_state.t(L10nKey::cancel));
    setText(m_retry, m_state.t(L10nKey::retry));

    // In a dialog, making one button default clears the others, so Return and Enter follow the
    // current screen's main action.
    screenOf(model.phase()).mainAction->setDefault(true);
    // A new screen takes the focus on its main action; the settings screen keeps it where
    // the user left it when first shown.
    if (model.phase() != m_shownPhase) {
        // m_shownPhase records which phase last moved the focus, so redraws for language or state
        // changes do not pull the focus back.
        m_shownPhase = model.phase();
        screenOf(m_shownPhase).mainAction->setFocus(Qt::OtherFocusReason);
    }
}

// Called from render and directly from checkSaveTo, so a checked path can update the row without
// redrawing the other screens.
void ExportSheetView::renderSettings()
{
    m_title->setText(m_state.t(L10nKey::exportVideoTitle));
    m_noMarkers->setVisible(m_state.markers().empty());
    m_noMarkersText->setText(m_state.t(L10nKey::noMarkersWarning));

    m_templateCaption->setText(m_state.t(L10nKey::templateLabel));
    m_templateValue->setText(ExportSheetRules::templateName(m_state.selectedTemplate()));
    m_durationCaption->setText(m_state.t(L10nKey::duration));
    m_durationValue->setText(ExportSheetRules::durationString(m_state));
    m_markersCaption->setText(m_state.t(L10nKey::markers));
    m_markersValue->setText(QString::number(m_state.markers().size()));

    m_formatCaption->setText(m_state.t(L10nKey::formatLabel));
    m_format->setAccessibleName(m_formatCaption->text());
    {
        // The blocker keeps the restored index from emitting currentIndexChanged. For the format,
        // that signal would start yet another save path check, which itself calls renderSettings.
        const QSignalBlocker quiet(m_format);
        m_format->setCurrentIndex(indexOf(m_choices.format));
    }
    {
        const QSignalBlocker quiet(m_preset);
        m_preset->setCurrentIndex(indexOf(m_choices.preset));
    }

    const ExportSheetRules::WatermarkRow watermark = ExportSheetRules::watermarkRow(m_state.watermarkURL());
    m_removeWatermark->setVisible(watermark.showsRemove);
    setText(m_pickWatermark, watermark.pickButton);
    m_cornerRow->setVisible(watermark.showsCorner);
    {
        // Blocked so that the corner read from the state is not written straight back to it.
        const QSignalBlocker quiet(m_corner);
        m_corner->setCurrentIndex(indexOf(m_state.watermarkCorner()));
    }

    m_saveToCaption->setText(m_state.t(L10nKey::saveTo));
    // m_saveTo holds either the unchecked path or the name the latest check returned.
    m_saveToPath->setText(ExportLocation::shownPath(m_saveTo));
    // The accessible name joins the caption and the path with a space, so both are read together.
    m_saveToPath->setAccessibleName(m_saveToCaption->text() + QLatin1Char(' ') + m_saveToPath->text());

    setText(m_cancel, m_state.t(L10nKey::cancel));
    setText(m_start, m_state.t(L10nKey::startExport));
}

void ExportSheetView::renderProgress()
{
    // One progress value feeds both the bar and the text, so for 0.125 the bar stands at 12 and
    // the text reads 12%.
    const double progress = m_controller->model().progress();
    m_progress->setValue(ExportSheetRules::percent(progress));
    m_percent->setText(ExportSheetRules::percentText(progress));
    m_progress->setAccessibleDescription(m_percent->text());
}

void ExportSheetView::startExport()
{
    // fromAppState may throw ExportError, which goes to refuse and the error screen. It may also
    // return no request, in which case nothing happens and the settings screen stays.
    std::optional<ExportRequest> request;
    try {
        // The path is derived again from the format and m_openedAt rather than taken from
        // m_saveTo, which may already hold a checked name with a suffix.
        request = ExportRequest::fromAppState(
            m_state, m_choices.format, m_choices.preset, ExportLocation::outputURL(m_choices.format, m_openedAt));
    } catch (const ExportError& refused) {
        m_controller->refuse(refused.errorDescription(), refused.cause());
        return;
    }
    if (!request)
        return;
    // The folder shown in "Save to" is made now, when a file is about to be written into it.
    request->outputPath = ExportLocation::prepared(request->outputPath);
    m_controller->start(*request);
    // The name may have been taken since the sheet opened: the row shows the one the export
    // takes. The request keeps the name itself, to which the export adds the suffix.
    checkSaveTo(request->outputPath);
}

void ExportSheetView::checkSaveTo(const QString& path)
{
    // Each call numbers its check, and an answer is applied only if no later call has started
    // since. For example, two format changes start checks 1 and 2, so an answer to check 1 that
    // arrives afterwards is dropped. An empty answer leaves the unchecked path in place.
    m_saveTo = path;
    const quint64 check = ++m_saveToChecks;
    // The lambda copies path, so the check does not depend on m_saveTo, which a later call may
    // change.
    Threads::deliver(Threads::run([path] { return StagedFile::publishedName(path); }), this,
        [this, check](const QString& published) {
            if (check != m_saveToChecks || published.isEmpty())
                return;
            m_saveTo = published;
            renderSettings();
        });
    // Shows the unchecked path at once; the check's answer may replace it later.
    renderSettings();
}

void ExportSheetView::pickWatermark()
{
    // A cancelled pick returns nothing and leaves the watermark as it was. A chosen local path is
    // stored as a file URL.
    if (const std::optional<QString> chosen = DocumentFlows::pickImage(m_state, m_dialogs))
        m_state.setWatermarkURL(QUrl::fromLocalFile(*chosen));
}

void ExportSheetView::hideEvent(QHideEvent* event)
{
    // Spontaneous hides come from the window system, such as minimizing, and leave the export
    // running. hide, accept and reject are not spontaneous.
    QDialog::hideEvent(event);
    // Leaving the screen stops the export; the model keeps what it shows.
    if (!event->spontaneous())
        m_controller->cancelCurrentJob();
}
