/*
 * Builds the video import step: a drop zone centred in the wizard frame, with a failure row under
 * it that stays hidden until needed. A click on the zone, the "Change video" button, a drop or the
 * open-video command all lead to loadVideo, which hands the file to the state's VideoLoader. A
 * successful load reaches this view only through state signals, each of which runs refresh to
 * rebuild the texts, the summary and the forward button from the state. A failure comes back
 * through the loader's callback and is shown by showError.
 */
#include "Steps/Step3_VideoImport/VideoImportView.h"

#include "Components/TextLabel.h"
#include "Documents/DocumentFlows.h"
#include "Models/AppState.h"
#include "Platform/Dialogs.h"
#include "Platform/Media/MediaInput.h"
#include "Steps/Step3_VideoImport/DropZone.h"
#include "Steps/Step3_VideoImport/VideoLoader.h"
#include "Steps/StepIndicator.h"
#include "Steps/SymbolIcon.h"
#include "Steps/WizardFrame.h"
#include "Utils/DesignTokens.h"
#include "Utils/L10n.h"
#include "Utils/TextStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The platform's red, for the failure row.
constexpr QColor kRed { 255, 69, 58 };
// The zone's widest size, and also the widest the failure text grows before it wraps (showError).
constexpr int kZoneMaxWidth = 520;
constexpr int kZoneHeight = 260;
// Used all round the zone and on both sides of the failure row, so the failure text lines up with
// the zone's edges.
constexpr int kZonePadding = 32;

// The movie files the panel offers. Linux file names are case-sensitive.
QString movieFilter()
{
    // Each suffix in the comma-separated list is added twice, as given and upper-cased: a suffix
    // "mov" gives "*.mov *.MOV", inside "Movies (...)".
    QStringList patterns;
    for (const QString& suffix : QString::fromLatin1(MediaInput::kMovieSuffixes).split(QLatin1Char(','))) {
        patterns << QStringLiteral("*.%1").arg(suffix);
        patterns << QStringLiteral("*.%1").arg(suffix.toUpper());
    }
    return QStringLiteral("Movies (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

VideoImportView::VideoImportView(const StepContext& context, QWidget* parent)
    : QWidget(parent)
    , m_state(context.state)
    , m_dialogs(context.dialogs)
    , m_frame(new WizardFrame(this))
    , m_dropZone(new DropZone)
    , m_errorRow(new QWidget)
    , m_errorText(TextLabel::make(TextStyle::Style::callout, kRed))
    , m_indicator(new StepIndicator(context.state, context.dialogs, WizardStep::videoImport, this))
{
    setObjectName(QStringLiteral("VideoImportView"));

    m_dropZone->setMaximumWidth(kZoneMaxWidth);
    m_dropZone->setFixedHeight(kZoneHeight);
    // A click on the zone and the change button both open the panel first; a drop goes straight to
    // loadVideo with the dropped path.
    connect(m_dropZone, &DropZone::clicked, this, &VideoImportView::openPanel);
    connect(m_dropZone->changeButton(), &QPushButton::clicked, this, &VideoImportView::openPanel);
    connect(m_dropZone, &DropZone::fileDropped, this,
        [this](const QString& path) { loadVideo(QUrl::fromLocalFile(path)); });

    // The failure: a red triangle and the text, 8 apart; a long text wraps.
    m_errorText->setWordWrap(true);
    auto* errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(kZonePadding, 0, kZonePadding, 16);
    errorLine->setSpacing(8);
    // Equal stretches on both sides keep the icon and text centred as a pair under the zone.
    errorLine->addStretch(1);
    errorLine->addWidget(new SymbolIcon(Symbol::exclamationTriangle, 14, kRed, m_errorRow));
    errorLine->addWidget(m_errorText);
    errorLine->addStretch(1);

    auto* content = new QWidget;
    auto* zoneRow = new QHBoxLayout;
    zoneRow->setContentsMargins(kZonePadding, kZonePadding, kZonePadding, kZonePadding);
    zoneRow->addWidget(m_dropZone);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretches above and below centre the zone and the failure row vertically; while the row is
    // hidden it takes no space.
    column->addStretch(1);
    column->addLayout(zoneRow);
    column->addWidget(m_errorRow);
    column->addStretch(1);
    m_frame->setContent(content);
    // Hidden once it has a parent: a widget hidden before would be a window of its own.
    m_errorRow->hide();

    // The predicate handed to the frame is true exactly while the state holds a video URL.
    m_frame->connectSteps(m_state, WizardStep::videoImport, [this] { return m_state.videoURL().has_value(); });
    m_frame->addLeading(m_indicator);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // A finished load sets the URL and duration in the state, and these signals update the summary
    // and the forward button. The first call fills everything before the view is shown.
    connect(&m_state, &AppState::languageChanged, this, &VideoImportView::refresh);
    connect(&m_state, &AppState::videoURLChanged, this, &VideoImportView::refresh);
    connect(&m_state, &AppState::videoDurationChanged, this, &VideoImportView::refresh);
    refresh();
}

VideoImportView::~VideoImportView() = default;

// Example: 52428800 bytes / 1048576 gives "50.0 MB", and a duration of 90.7 s truncates to 90 s,
// giving "1:30". Minutes do not roll over into hours, so 3725 s gives "62:05". With neither part
// known, the result is empty.
QString VideoImportView::videoMetaString(std::optional<qint64> fileBytes, double duration)
{
    QStringList parts;
    if (fileBytes)
        parts << QString::asprintf("%.1f MB", double(*fileBytes) / 1048576.0);
    if (duration > 0 && std::isfinite(duration)) {
        const auto seconds = qint64(duration);
        parts << QString::asprintf(
            "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    }
    return parts.join(QStringLiteral(" · "));
}

QPushButton* VideoImportView::backButton() const
{
    return m_frame->backButton();
}

QPushButton* VideoImportView::openEditorButton() const
{
    return m_frame->forwardButton();
}

// Each show installs a new binding and each hide drops it, so the command opens the panel only
// while this step is visible.
void VideoImportView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_openVideo = CommandBridge::shared().openVideo.install([this] { openPanel(); });
}

void VideoImportView::hideEvent(QHideEvent* event)
{
    m_openVideo.reset();
    QWidget::hideEvent(event);
}

void VideoImportView::openPanel()
{
    Dialogs::FilePanel panel;
    panel.title = m_state.t(L10nKey::selectVideoFile);
    panel.nameFilters = { movieFilter() };
    panel.startFolder = DocumentFlows::startFolder(m_state);
    // A cancelled panel leaves everything as it was, a failure shown included.
    if (const std::optional<QString> chosen = m_dialogs.openFile(panel))
        loadVideo(QUrl::fromLocalFile(*chosen));
}

void VideoImportView::loadVideo(const QUrl& url)
{
    // The old failure is cleared before each new attempt; a later success leaves the row hidden.
    showError(QString());
    // This view is passed as requester, so the callback is skipped if the view is gone by then.
    // The text is the failure's message, then the container message, then the cause, joined by
    // spaces.
    VideoLoader::of(m_state).load(url, this, [this](const VideoMetadata::Failure& failure) {
        QString text = m_state.t(failure.key);
        if (!failure.container.isEmpty())
            text += QLatin1Char(' ') + L10n::format(m_state.t(L10nKey::containerNotSupported), failure.container);
        if (failure.cause)
            text += QLatin1Char(' ') + m_state.t(*failure.cause);
        showError(text);
    });
}

void VideoImportView::showError(const QString& message)
{
    m_error = message;
    m_errorText->setText(message);
    // As wide as its one line, up to the drop zone's width: a longer text wraps there.
    const QMargins margins = m_errorText->contentsMargins();
    // The minimum width is the text's one-line width plus the label's side margins plus 1, capped
    // at 520. With no margins, a 300 px text gets 301; a 700 px text gets 520 and wraps.
    m_errorText->setMinimumWidth(std::min(
        m_errorText->fontMetrics().horizontalAdvance(message) + margins.left() + margins.right() + 1, kZoneMaxWidth));
    m_errorRow->setVisible(!message.isEmpty());
}

void VideoImportView::refresh()
{
    m_frame->setTitle(m_state.t(L10nKey::importVideo));
    m_frame->setSubtitle(m_state.t(L10nKey::importVideoSubtitle));
    m_frame->backButton()->setText(m_state.t(L10nKey::back));
    m_frame->forwardButton()->setText(m_state.t(L10nKey::openEditor));
    m_dropZone->setPrompt(m_state.t(L10nKey::dropVideoHere), m_state.t(L10nKey::orClickToBrowse));

    const std::optional<QUrl>& video = m_state.videoURL();
    std::optional<qint64> bytes;
    // A size is shown only for a local URL that names an existing regular file.
    if (video && video->isLocalFile()) {
        const QFileInfo file(video->toLocalFile());
        if (file.isFile())
            bytes = file.size();
    }
    m_dropZone->setSummary(video ? video->fileName() : QString(), videoMetaString(bytes, m_state.videoDuration()),
        m_state.t(L10nKey::changeVideo));
    // The zone's look and the forward button follow whether a URL is set, not whether its length
    // is known.
    m_dropZone->setHasVideo(video.has_value());
    m_frame->forwardButton()->setEnabled(video.has_value());
}
