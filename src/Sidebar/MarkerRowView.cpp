/*
 * Draws one marker as a checkable button: a rounded bar, the marker's label above its start time,
 * the score badge right-aligned before a trash button, and a tinted background when selected. The
 * setters compare against the current values and, only on a change, refresh the accessible texts
 * through describe and repaint. rowHeight derives a fixed height from two font line heights and
 * the padding, for lists that place rows at fixed positions. Both click handlers pass the current
 * marker id to the action they were given.
 */
#include "Sidebar/MarkerRowView.h"

#include "Sidebar/PlainButton.h"
#include "Sidebar/SidebarStyle.h"
#include "Utils/DesignTokens.h"
#include "Utils/TimeFormatter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <utility>
#include <variant>

namespace {

// Sizes are in pixels. rowHeight and paintEvent both use kPaddingY and kLineSpacing, so the
// measured height and the drawn lines stay in agreement.
constexpr int kPaddingX = 6;
constexpr int kPaddingY = 4;
constexpr int kSpacing = 6;
constexpr int kLineSpacing = 2;
constexpr int kBarWidth = 3;
constexpr int kTrashSize = 11;
constexpr qreal kCornerRadius = 6;
constexpr qreal kSelectedBackgroundOpacity = 0.1;
// The badge keeps at least this share of the row's free width when the label is long.
constexpr qreal kBadgeShare = 0.6;

QFont labelFont()
{
    // rowHeight measures this font, so changing it changes the height of every row.
    return SidebarStyle::caption(QFont::Medium);
}

QFont smallFont()
{
    return SidebarStyle::caption();
}

} // namespace

MarkerRowView::MarkerRowView(const Marker& marker, bool isSelected, Action onTap, Action onDelete,
    const QString& markerLabel, const QString& deleteMarkerLabel, QWidget* parent)
    : ModelButton(parent)
    , m_marker(marker)
    , m_selected(isSelected)
    , m_onTap(std::move(onTap))
    , m_onDelete(std::move(onDelete))
    , m_markerLabel(markerLabel)
    , m_deleteMarkerLabel(deleteMarkerLabel)
    , m_delete(new PlainButton(this))
{
    // Tab can reach the row, but a mouse click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
    // The checked state mirrors the selection, and describe sets it.
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_delete->setSymbol(Symbol::trash, kTrashSize);
    m_delete->setLook({ DS::textSecondary, std::nullopt, std::nullopt, smallFont() });
    m_delete->setPadding({ 2, 2, 2, 2 });
    // Sized once here; resizeEvent only moves it to the right edge.
    m_delete->resize(m_delete->sizeHint());
    // The id is taken before the action runs: the action may make this row show another marker.
    connect(this, &QAbstractButton::clicked, this, [this] {
        const QUuid id = m_marker.id;
        if (m_onTap)
            m_onTap(id);
    });
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        const QUuid id = m_marker.id;
        if (m_onDelete)
            m_onDelete(id);
    });
    describe();
}

QString MarkerRowView::scoreBadge(const SportScoreState& score)
{
    QStringList setTexts;
    // Sets of 6-4 and 3-2 with a point game of 5-3 give "6-4 3-2 [5-3]". With no sets, the text
    // starts with a blank, and any other score kind leaves the brackets empty.
    for (const SetScore& set : sets(score))
        setTexts << QStringLiteral("%1-%2").arg(set.team1).arg(set.team2);
    QString game;
    if (const auto* tennis = std::get_if<ScoreState>(&score))
        game = displayString(tennis->currentGame.team1) + QLatin1Char('/') + displayString(tennis->currentGame.team2);
    else if (const auto* points = std::get_if<PointScoreState>(&score))
        game = QStringLiteral("%1-%2").arg(points->currentGame.team1).arg(points->currentGame.team2);
    return setTexts.join(QLatin1Char(' ')) + QStringLiteral(" [") + game + QLatin1Char(']');
}

void MarkerRowView::setMarker(const Marker& marker)
{
    // Lists call setMarker on every row at each refresh, so an unchanged marker skips describe and
    // the repaint.
    if (marker == m_marker)
        return;
    m_marker = marker;
    describe();
    update();
}

void MarkerRowView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    describe();
    update();
}

void MarkerRowView::setTexts(const QString& markerLabel, const QString& deleteMarkerLabel)
{
    if (markerLabel == m_markerLabel && deleteMarkerLabel == m_deleteMarkerLabel)
        return;
    m_markerLabel = markerLabel;
    m_deleteMarkerLabel = deleteMarkerLabel;
    describe();
    update();
}

QString MarkerRowView::shownLabel() const
{
    // A marker without its own label shows the translated generic marker text.
    return m_marker.label.value_or(m_markerLabel);
}

QString MarkerRowView::timeText() const
{
    return TimeFormatter::hmmss(m_marker.startTime);
}

void MarkerRowView::describe()
{
    setAccessibleName(shownLabel() + QStringLiteral(", ") + timeText());
    // Trimmed because the badge starts with a blank when there are no sets.
    setAccessibleDescription(scoreBadge(m_marker.score).trimmed());
    setChecked(m_selected);
    m_delete->setToolTip(m_deleteMarkerLabel);
    // The label makes each trash button's accessible name different from the others'.
    m_delete->setAccessibleName(m_deleteMarkerLabel + QLatin1Char(' ') + shownLabel());
}

int MarkerRowView::rowHeight()
{
    // Label and small line heights of 16 and 14 give 16 + 2 + 14 = 32, plus 2 × 4 padding = 40.
    const int text = QFontMetrics(labelFont()).height() + kLineSpacing + QFontMetrics(smallFont()).height();
    return text + 2 * kPaddingY;
}

QSize MarkerRowView::sizeHint() const
{
    return { 200, rowHeight() };
}

QSize MarkerRowView::minimumSizeHint() const
{
    // Width may shrink to zero, but the height is always the fixed row height.
    return { 0, rowHeight() };
}

void MarkerRowView::resizeEvent(QResizeEvent* event)
{
    ModelButton::resizeEvent(event);
    const QSize size = m_delete->sizeHint();
    // Right-aligned inside the padding and centred vertically: in a 40-high row, a 15-high button
    // gets y = (40 - 15) / 2 = 12.
    m_delete->setGeometry(
        width() - kPaddingX - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void MarkerRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The half-pixel inset keeps the antialiased rounded fill inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        QColor fill = DS::accent;
        fill.setAlphaF(kSelectedBackgroundOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, kCornerRadius, kCornerRadius);
    }
    // Pressing dims everything drawn after this point; the selection fill drawn above stays at
    // full strength.
    if (isDown())
        painter.setOpacity(0.75);

    const QRect inner = rect().adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
    const QRectF bar(inner.left(), inner.top(), kBarWidth, inner.height());
    painter.setPen(Qt::NoPen);
    // The bar turns yellow when the row is selected.
    painter.setBrush(m_selected ? SidebarStyle::yellow : DS::accent);
    painter.drawRoundedRect(bar, kBarWidth / 2.0, kBarWidth / 2.0);

    const int textLeft = inner.left() + kBarWidth + kSpacing;
    // The text ends before the trash button, so the badge never overlaps it. This relies on
    // resizeEvent having placed the button.
    const int textRight = m_delete->geometry().left() - kSpacing;
    const QFontMetrics small(smallFont());
    const int free = std::max(0, textRight - textLeft);
    const QString badge = scoreBadge(m_marker.score);
    const QFontMetrics labelMetrics(labelFont());
    // A short label leaves the badge all the room it needs; a long one is cut first, down to
    // its share.
    const int labelNatural = labelMetrics.horizontalAdvance(shownLabel());
    // With 200 free and an 80-wide label, 200 - 6 - 80 = 114 is below 120 (0.6 × 200), so the
    // badge may take 120. With a 30-wide label it may take 164.
    const int badgeRoom = std::max(free - kSpacing - labelNatural, int(free * kBadgeShare));
    // A 90-wide badge with 164 of room gets 91; anything wider is cut to the room and elided.
    const int badgeWidth = std::min(small.horizontalAdvance(badge) + 1, badgeRoom);
    painter.setFont(smallFont());
    painter.setPen(DS::textSecondary);
    painter.drawText(QRect(textRight - badgeWidth, inner.top(), badgeWidth, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, small.elidedText(badge, Qt::ElideRight, badgeWidth));

    // The label gets what the badge leaves: 200 - 91 - 6 = 103.
    const int labelWidth = std::max(0, free - badgeWidth - kSpacing);
    const QRect labelLine(textLeft, inner.top(), labelWidth, labelMetrics.height());
    painter.setFont(labelFont());
    painter.setPen(DS::textPrimary);
    // Not cut to the line: the marks over capitals rise above it, into the padding.
    painter.drawText(labelLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
        labelMetrics.elidedText(shownLabel(), Qt::ElideRight, labelWidth));
    // The time sits one line spacing below the label line and is as wide as it.
    const QRect timeLine(textLeft, labelLine.bottom() + 1 + kLineSpacing, labelWidth, small.height());
    painter.setFont(smallFont());
    painter.setPen(DS::textSecondary);
    painter.drawText(timeLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, timeText());

    // The ring is drawn last, over the content, and only while the row has the focus.
    if (hasFocus())
        SidebarStyle::paintFocusRing(painter, rect(), kCornerRadius);
}
