/*
 * Builds the editor's timeline as one column: a header with the start, middle and end times of the
 * shown window and the zoom controls, then the track, then a trim row. The zoom level lives only
 * in m_zoom. The track reads the window through a callback into viewWindow(), so each zoom change
 * refreshes the header and then asks the track to repaint. AppState signals for current time,
 * duration, trim bounds and language keep the labels up to date. The constructor runs each refresh
 * once, so the widgets show the state before any signal fires.
 */
#include "Steps/Step4_Editor/TimelineView.h"

#include "Components/Palette.h"
#include "Components/Symbols.h"
#include "Models/AppState.h"
#include "Steps/Step4_Editor/EditorControls.h"
#include "Steps/Step4_Editor/TimelineTrackView.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"
#include "Utils/TimeFormatter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using EditorControls::label;

constexpr int kMargin = 12;
constexpr int kSymbolSize = 14;
constexpr int kZoomLabelWidth = 28;
constexpr int kHeaderDividerHeight = 14;

QToolButton* symbolButton(Symbol symbol, const QString& name, QWidget* parent)
{
    return EditorControls::symbolButton(symbol, kSymbolSize, name, DS::textSecondary, parent);
}

} // namespace

TimelineView::TimelineView(AppState& state, std::function<void(double)> seekTo, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("TimelineView"));
    Palette::fillBackground(this, DS::background);
    const QFont caption = TextStyle::font(TextStyle::Style::caption);

    // The track reaches into the side margins with what stands at its ends.
    const int inset = kMargin - TimelineTrackView::kOverhang;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, 6, inset, 6);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    // The column's side margins fall short of kMargin by the overhang, and this row adds the
    // overhang back, so its text lines up at kMargin while only the track uses the extra width.
    header->setContentsMargins(TimelineTrackView::kOverhang, 0, TimelineTrackView::kOverhang, 0);
    header->setSpacing(4);
    m_windowStart = label(caption, DS::textSecondary, this);
    m_windowMiddle = label(caption, DS::textSecondary, this);
    m_windowEnd = label(caption, DS::textSecondary, this);
    auto* divider = new QFrame(this);
    divider->setFixedSize(1, kHeaderDividerHeight);
    Palette::fillBackground(divider, DS::separator);
    m_zoomOut = symbolButton(Symbol::zoomOut, QString(), this);
    m_zoomLabel = label(caption, DS::textSecondary, this);
    // The fixed width keeps the zoom buttons from shifting when the zoom label's text changes
    // length.
    m_zoomLabel->setFixedWidth(kZoomLabelWidth);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomIn = symbolButton(Symbol::zoomIn, QString(), this);
    header->addWidget(m_windowStart);
    header->addStretch(1);
    header->addWidget(m_windowMiddle);
    header->addStretch(1);
    header->addWidget(m_windowEnd);
    header->addWidget(divider);
    header->addWidget(m_zoomOut);
    header->addWidget(m_zoomLabel);
    header->addWidget(m_zoomIn);
    column->addLayout(header);

    // The track gets the editor's seek and a callback that returns this view's current window, so
    // it draws with the zoom held here rather than keeping its own.
    m_track = new TimelineTrackView(
        m_state, std::move(seekTo), [this] { return viewWindow(); }, this);
    column->addWidget(m_track);

    m_trimRow = new QWidget(this);
    auto* trim = new QHBoxLayout(m_trimRow);
    trim->setContentsMargins(TimelineTrackView::kOverhang, 0, TimelineTrackView::kOverhang, 0);
    auto* scissors = new QLabel(m_trimRow);
    scissors->setPixmap(Symbols::icon(Symbol::scissors, 11, DS::accent).pixmap(11));
    m_trimRange = label(caption, DS::accent, m_trimRow);
    m_trimLength = label(caption, DS::textSecondary, m_trimRow);
    m_trimReset = new QToolButton(m_trimRow);
    m_trimReset->setAutoRaise(true);
    m_trimReset->setFont(caption);
    m_trimReset->setFocusPolicy(Qt::TabFocus);
    Palette::setColor(m_trimReset, QPalette::ButtonText, DS::textSecondary);
    trim->addWidget(scissors);
    trim->addWidget(m_trimRange);
    trim->addStretch(1);
    trim->addWidget(m_trimLength);
    trim->addWidget(m_trimReset);
    column->addWidget(m_trimRow);

    // zoomedOut and zoomedIn work out the next level from the current one; setZoom stores it and
    // refreshes.
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { setZoom(TimelineMath::zoomedOut(m_zoom)); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { setZoom(TimelineMath::zoomedIn(m_zoom)); });
    // Reset clears both bounds, start back to 0 and no end. refreshTrim then treats the end as the
    // whole video and hides the row.
    connect(m_trimReset, &QToolButton::clicked, this, [this] {
        m_state.setTrimStart(0);
        m_state.setTrimEnd(std::nullopt);
    });
    // The shown window depends on the current time and the duration, so a change to either
    // rewrites the header times.
    connect(&m_state, &AppState::currentTimeChanged, this, &TimelineView::refreshWindow);
    connect(&m_state, &AppState::videoDurationChanged, this, &TimelineView::refreshWindow);
    // Language is among the trim triggers because the Reset button's text comes from the
    // translation table.
    for (const auto change : { &AppState::videoDurationChanged, &AppState::trimStartChanged, &AppState::trimEndChanged,
             &AppState::languageChanged })
        connect(&m_state, change, this, &TimelineView::refreshTrim);
    connect(&m_state, &AppState::languageChanged, this, &TimelineView::refreshNames);
    // Initial fill, before any state signal has fired.
    refreshWindow();
    refreshTrim();
    refreshNames();
}

// Worked out fresh on each call from the duration, zoom and current time, so the header and the
// track always use the same window.
TimelineMath::Window TimelineView::viewWindow() const
{
    return TimelineMath::viewWindow(m_state.videoDuration(), m_zoom, m_state.currentTime());
}

void TimelineView::setZoom(double zoom)
{
    // m_zoom is not part of AppState, so no state signal reaches the track; the explicit update
    // makes it repaint with the new window.
    m_zoom = zoom;
    refreshWindow();
    m_track->update();
}

void TimelineView::refreshWindow()
{
    const TimelineMath::Window window = viewWindow();
    m_windowStart->setText(TimeFormatter::hmmss(window.start));
    // The middle is start plus half the duration. For example, a window starting at 60 s and
    // lasting 120 s shows 60, 120 and 180 seconds.
    m_windowMiddle->setText(TimeFormatter::hmmss(window.start + window.dur / 2));
    m_windowEnd->setText(TimeFormatter::hmmss(window.start + window.dur));
    // Only zoom-out is disabled, at the minimum level; zoom-in is never disabled here.
    m_zoomOut->setEnabled(m_zoom > TimelineMath::kMinZoom);
    m_zoomLabel->setText(TimelineMath::zoomLabel(m_zoom));
}

// The zoom buttons show only a symbol; their names are spoken in the interface language.
void TimelineView::refreshNames()
{
    m_zoomOut->setAccessibleName(m_state.t(L10nKey::zoomOut));
    m_zoomIn->setAccessibleName(m_state.t(L10nKey::zoomIn));
}

void TimelineView::refreshTrim()
{
    const double trimStart = m_state.trimStart();
    // With no end set, the end counts as the whole duration.
    const double trimEnd = m_state.trimEnd().value_or(m_state.videoDuration());
    // The row shows only while a start above 0 or any end is set. An end equal to the duration
    // still shows it.
    m_trimRow->setVisible(trimStart > 0 || m_state.trimEnd().has_value());
    m_trimRange->setText(TimeFormatter::hmmss(trimStart) + QStringLiteral(" \u2192 ") + TimeFormatter::hmmss(trimEnd));
    // The length is end minus start; for example, 10 s to 70 s reads as 60 s.
    m_trimLength->setText(TimeFormatter::hmmss(trimEnd - trimStart) + QStringLiteral(" selected"));
    // The text and accessible name are set only when the translation differs, so trim-only changes
    // leave them untouched.
    if (m_trimReset->text() != m_state.t(L10nKey::reset)) {
        m_trimReset->setText(m_state.t(L10nKey::reset));
        m_trimReset->setAccessibleName(m_trimReset->text());
    }
}
