/*
 * Builds the editor screen: a column of header, black preview, transport bar and timeline, split
 * beside the sidebar, all driven through an EditorController. The controller owns the player. On
 * each playerChanged signal, placePlayerView puts a VideoPlayerView for that player into the
 * preview, under the scoreboard overlay. Buttons, keys, the timeline and the sidebar all act
 * through the controller, and the labels follow AppState signals. The player and the export and
 * open-video commands exist only between appear and disappear, which run only on non-spontaneous
 * show and hide events.
 */
#include "Steps/Step4_Editor/EditorView.h"

#include "Components/Divider.h"
#include "Components/Palette.h"
#include "Components/Symbols.h"
#include "Models/AppState.h"
#include "Platform/Player/MpvPlayer.h"
#include "Sidebar/SidebarView.h"
#include "Steps/Step4_Editor/EditorControls.h"
#include "Steps/Step4_Editor/ScoreboardOverlayView.h"
#include "Steps/Step4_Editor/TimelineView.h"
#include "Steps/Step4_Editor/VideoPlayerView.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"
#include "Utils/TimeFormatter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using EditorControls::label;

// The splitter cannot collapse its children, so the editor column never gets narrower than this.
constexpr int kEditorMinimumWidth = 540;
constexpr int kSymbolSize = 14;
constexpr int kPlaySymbolSize = 18;

// The video preview: black, with every layer filling it.
class PreviewArea final : public QWidget {
public:
    explicit PreviewArea(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("EditorPreview"));
        Palette::fillBackground(this, Qt::black);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Each widget child is sized to the whole area as it is added, so the video view and the
    // overlay cover the preview without a layout.
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        if (event->added())
            if (auto* layer = qobject_cast<QWidget*>(event->child()))
                layer->setGeometry(rect());
    }

protected:
    // Every widget child is resized to the new area, keeping the layers stacked exactly on top of
    // one another.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QObject* child : children())
            if (auto* layer = qobject_cast<QWidget*>(child))
                layer->setGeometry(rect());
    }
};

QToolButton* symbolButton(Symbol symbol, int size, const QString& name, QWidget* parent)
{
    return EditorControls::symbolButton(symbol, size, name, DS::textPrimary, parent);
}

QWidget* bar(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    Palette::fillBackground(widget, DS::background);
    return widget;
}

// An empty factory falls back to one that makes an MpvPlayer; a factory that is given is used as
// is.
EditorController::PlayerFactory orLibmpv(EditorController::PlayerFactory makePlayer)
{
    if (makePlayer)
        return makePlayer;
    return [] { return std::make_unique<MpvPlayer>(); };
}

} // namespace

EditorView::EditorView(const StepContext& context, PlayerFactory makePlayer, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_controller(context.state, &context.undoStack, orLibmpv(std::move(makePlayer)))
{
    setObjectName(QStringLiteral("EditorView"));
    setFocusPolicy(Qt::StrongFocus);
    Palette::fillBackground(this, DS::background);

    auto* editor = new QWidget;
    editor->setMinimumWidth(kEditorMinimumWidth);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new Divider(editor));
    column->addWidget(makePreview(), 1);
    column->addWidget(new Divider(editor));
    column->addWidget(makeTransport());
    column->addWidget(new Divider(editor));
    // The timeline and the sidebar both seek through this view's seekTo, so every seek goes
    // through the controller's clamping.
    m_timeline = new TimelineView(
        m_context.state, [this](double seconds) { seekTo(seconds); }, editor);
    column->addWidget(m_timeline);

    QWidget* sidebar = makeSidebar();

    // The editor column takes all extra width and the sidebar keeps its own. The 1-pixel handle is
    // painted as a separator line.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(editor);
    split->addWidget(sidebar);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    Palette::fillBackground(split->handle(1), DS::separator);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(split);

    AppState& state = m_context.state;
    connect(&state, &AppState::isPlayingChanged, this, &EditorView::refreshPlayButton);
    connect(&state, &AppState::currentTimeChanged, this, &EditorView::refreshClock);
    connect(&state, &AppState::videoDurationChanged, this, &EditorView::refreshClock);
    connect(&state, &AppState::matchConfigChanged, this, &EditorView::refreshTexts);
    connect(&state, &AppState::selectedTemplateChanged, this, &EditorView::refreshTexts);
    connect(&state, &AppState::languageChanged, this, &EditorView::refreshTexts);
    connect(&state, &AppState::languageChanged, this, &EditorView::refreshPlayButton);
    // A change to either dimension passes both current values to the video view; with no video
    // view, nothing happens.
    for (const auto change : { &AppState::videoWidthChanged, &AppState::videoHeightChanged })
        connect(&state, change, this, [this] {
            if (m_videoView)
                m_videoView->setVideoSize(QSize(int(m_context.state.videoWidth()), int(m_context.state.videoHeight())));
        });
    connect(&m_controller, &EditorController::playerChanged, this, &EditorView::placePlayerView);
    // These first calls fill every label before any state change arrives.
    refreshTexts();
    refreshPlayButton();
    refreshClock();
}

// Hidden first (the root view hides a screen before deleting it), the editor has torn its
// player down already. Otherwise, as when the window goes, the state may be gone before
// its screen: nothing of it is touched here.
EditorView::~EditorView()
{
    // With the commands cleared and the controller disconnected, neither the bridge nor the
    // controller can reach this view again. The controller is a member and is destroyed only after
    // this body, so its player outlives the view deleted below.
    m_commands.clear();
    m_controller.disconnect(this);
    // The player's picture goes before the player.
    delete m_videoView;
    m_videoView = nullptr;
}

QWidget* EditorView::makeHeader()
{
    // Back button on the left, team names centred between two stretches, template name on the
    // right; refreshTexts fills in the texts.
    QWidget* header = bar(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    m_back = symbolButton(Symbol::chevronLeft, kSymbolSize, QString(), header);
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont caption = TextStyle::font(TextStyle::Style::caption);
    m_names = label(caption, DS::textPrimary, header);
    QFont semibold = caption;
    semibold.setWeight(QFont::DemiBold);
    m_names->setFont(semibold);
    m_templateName = label(caption, DS::textSecondary, header);
    row->addWidget(m_back);
    row->addStretch(1);
    row->addWidget(m_names);
    row->addStretch(1);
    row->addWidget(m_templateName);
    connect(m_back, &QToolButton::clicked, this, [this] { m_controller.back(); });
    return header;
}

QWidget* EditorView::makePreview()
{
    m_preview = new PreviewArea(this);
    // The overlay is the preview's first layer. The video view comes later and is stacked under
    // it, so the scoreboard stays on top.
    m_overlay = new ScoreboardOverlayView(m_context.state, m_preview);
    return m_preview;
}

QWidget* EditorView::makeTransport()
{
    QWidget* transport = bar(this);
    auto* row = new QHBoxLayout(transport);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    // The skip symbols are 2 px larger than the header's (16 against 14).
    m_skipBack = symbolButton(Symbol::skipBack5, kSymbolSize + 2, QString(), transport);
    m_playPause = symbolButton(Symbol::play, kPlaySymbolSize, QString(), transport);
    m_skipForward = symbolButton(Symbol::skipForward5, kSymbolSize + 2, QString(), transport);
    QFont medium = TextStyle::font(TextStyle::Style::callout);
    medium.setWeight(QFont::Medium);
    m_time = label(medium, DS::textPrimary, transport);
    QLabel* slash = label(TextStyle::font(TextStyle::Style::callout), DS::textSecondary, transport);
    slash->setText(QStringLiteral("/"));
    m_duration = label(TextStyle::font(TextStyle::Style::callout), DS::textSecondary, transport);
    m_addMarker = new QPushButton(transport);
    m_addMarker->setIcon(Symbols::icon(Symbol::plusCircle, kSymbolSize, DS::textPrimary));
    m_addMarker->setIconSize(QSize(kSymbolSize, kSymbolSize));
    // Tab focus only, like the symbol buttons, so a click on it leaves the editor's keys with the
    // editor.
    m_addMarker->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_skipBack);
    row->addWidget(m_playPause);
    row->addWidget(m_skipForward);
    // The three texts read as one: "0:42 / 1:30".
    auto* clock = new QHBoxLayout;
    clock->setSpacing(4);
    clock->addWidget(m_time);
    clock->addWidget(slash);
    clock->addWidget(m_duration);
    row->addLayout(clock);
    row->addStretch(1);
    row->addWidget(m_addMarker);
    connect(m_skipBack, &QToolButton::clicked, this,
        [this] { m_controller.seekRelative(-EditorController::kSkipSeconds); });
    connect(m_playPause, &QToolButton::clicked, this, [this] { m_controller.togglePlay(); });
    connect(m_skipForward, &QToolButton::clicked, this,
        [this] { m_controller.seekRelative(EditorController::kSkipSeconds); });
    connect(m_addMarker, &QPushButton::clicked, this, [this] { m_controller.addMarkerAtCurrentTime(); });
    return transport;
}

// The column beside the editor: marker and score editing.
QWidget* EditorView::makeSidebar()
{
    return new SidebarView(
        m_context.state, m_context.undoStack, m_context.dialogs, [this](double seconds) { seekTo(seconds); },
        [this] { startExport(); }, this);
}

// The accessible names and descriptions copy the visible text and tooltip.
void EditorView::refreshTexts()
{
    const AppState& state = m_context.state;
    m_back->setText(state.t(L10nKey::back));
    m_back->setToolTip(state.t(L10nKey::backToVideoImport));
    m_back->setAccessibleName(m_back->text());
    m_back->setAccessibleDescription(m_back->toolTip());
    m_addMarker->setText(state.t(L10nKey::addMarker));
    m_addMarker->setToolTip(state.t(L10nKey::addMarkerTooltip));
    m_addMarker->setAccessibleName(m_addMarker->text());
    m_addMarker->setAccessibleDescription(m_addMarker->toolTip());
    // The skip buttons show only a symbol; their names are spoken in the interface language.
    m_skipBack->setAccessibleName(state.t(L10nKey::skipBackward));
    m_skipForward->setAccessibleName(state.t(L10nKey::skipForward));
    if (const auto& config = state.matchConfig())
        m_names->setText(config->team1.displayName() + QStringLiteral("  vs  ") + config->team2.displayName());
    // Without a match config, the names label is hidden but keeps its last text.
    m_names->setVisible(state.matchConfig().has_value());
    const auto selected = state.selectedTemplate();
    m_templateName->setText(selected ? displayName(*selected) : QString());
}

void EditorView::refreshPlayButton()
{
    const bool playing = m_context.state.isPlaying();
    // Shows pause while playing and play otherwise; the accessible name names the action the
    // button would take.
    m_playPause->setIcon(Symbols::icon(playing ? Symbol::pause : Symbol::play, kPlaySymbolSize, DS::textPrimary));
    m_playPause->setAccessibleName(m_context.state.t(playing ? L10nKey::pause : L10nKey::play));
}

void EditorView::refreshClock()
{
    m_time->setText(TimeFormatter::hmmss(m_context.state.currentTime()));
    m_duration->setText(TimeFormatter::hmmss(m_context.state.videoDuration()));
}

void EditorView::placePlayerView()
{
    Player* player = m_controller.player();
    // A view for another player, or for none, is deleted before any new one is made, so the
    // preview never holds two views.
    if (m_videoView && (!player || &m_videoView->player() != player)) {
        delete m_videoView;
        m_videoView = nullptr;
    }
    if (player && !m_videoView) {
        // The preview sizes the new view to fill it as it becomes its child.
        m_videoView = new VideoPlayerView(*player, m_preview);
        m_videoView->setVideoSize(QSize(int(m_context.state.videoWidth()), int(m_context.state.videoHeight())));
        m_videoView->stackUnder(m_overlay);
        m_videoView->show();
    }
}

void EditorView::seekTo(double seconds)
{
    m_controller.seekTo(seconds);
}

void EditorView::startExport()
{
    // Each request starts a fresh output target, which exportSheetClosed clears.
    m_exportTarget = ExportOutputTarget {};
    presentExportSheet();
}

// A new request replaces a sheet that is shown (closing it stops its export). The sheet is
// the editor's child, so it goes with the editor.
void EditorView::presentExportSheet()
{
    if (m_exportSheet) {
        // Disconnecting first keeps the old sheet's finished signal from clearing the target that
        // startExport has just set for the new sheet.
        m_exportSheet->disconnect(this);
        m_exportSheet->close();
    }
    auto* sheet = new ExportSheetView(m_context.state, m_context.dialogs, ExportJob::realEngine(), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once; the sheet blocks only this window, and deletes itself on close.
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, this, &EditorView::exportSheetClosed);
    m_exportSheet = sheet;
    sheet->open();
}

void EditorView::exportSheetClosed()
{
    m_exportTarget.reset();
}

void EditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as minimising, and leave the player and
    // the commands in place.
    if (!event->spontaneous())
        appear();
}

void EditorView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        disappear();
}

void EditorView::appear()
{
    // Guards against a second player and a second set of command bindings on repeated show events.
    if (m_shown)
        return;
    m_shown = true;
    // The editor's keys need the focus; the screen before it took its focused control
    // along, and a click on the picture should not be needed first.
    setFocus(Qt::OtherFocusReason);
    // Does nothing without a video or if a player already exists.
    m_controller.setupPlayer();
    CommandBridge& bridge = CommandBridge::shared();
    m_commands.push_back(bridge.exportVideo.install([this] { startExport(); }));
    m_commands.push_back(bridge.openVideo.install([this] { m_controller.openVideo(); }));
}

void EditorView::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    // The sheet leaves with the editor.
    if (m_exportSheet)
        m_exportSheet->close();
    // Teardown also clears the playing flag and the shown frame, even with no player.
    m_controller.teardownPlayer();
    m_commands.clear();
}

void EditorView::keyPressEvent(QKeyEvent* event)
{
    // Shortcuts with Ctrl, Alt or Meta belong to the menus.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Left and Right skip 5 s, as the skip buttons do. Only a lower-case "m" adds a marker, so
    // Shift+M falls through. Handled keys are accepted; all others go to the base class, which
    // passes them on to the parent.
    if (event->key() == Qt::Key_Space)
        m_controller.togglePlay();
    else if (event->key() == Qt::Key_Left)
        m_controller.seekRelative(-EditorController::kSkipSeconds);
    else if (event->key() == Qt::Key_Right)
        m_controller.seekRelative(EditorController::kSkipSeconds);
    else if (event->text() == QStringLiteral("m"))
        m_controller.addMarkerAtCurrentTime();
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
