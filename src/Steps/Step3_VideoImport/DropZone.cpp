/*
 * A drop target and button for choosing a video, built on QAbstractButton so a click or Enter can
 * open a file chooser. A stacked layout holds two pages: page 0 shows an invitation while no video
 * is set, and page 1 shows the file's summary with a "Change video" button. Drag events pass
 * through firstLocalFile; accepted drags switch on the dragging look, and a drop emits fileDropped
 * with the path. setHasVideo and setDragging both go through changeLook, which fades border and
 * fill from the current look to the one look() picks, and paintEvent draws that look.
 */
#include "Steps/Step3_VideoImport/DropZone.h"

#include "Components/ButtonStyle.h"
#include "Components/TextLabel.h"
#include "Steps/ElidedLabel.h"
#include "Steps/SymbolIcon.h"
#include "Templates/TemplateRenderer.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Outer corner radius of the zone; paintEvent shrinks it by half the border so the stroke's outer
// edge keeps this curve.
constexpr qreal kRadius = 16;
constexpr qreal kBorderWidth = 2;

// The colour is taken by value, so the caller's colour keeps its alpha; alpha is a fraction from 0
// to 1.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Linear blend of each channel, alpha included: t = 0 gives a and t = 1 gives b, so an alpha of
// 1.0 blended with 0.07 at t = 0.5 gives 0.535.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A centred line of the zone's content; clicks on it are the zone's.
QLabel* textLabel(TextStyle::Style style, const QColor& color, QWidget* parent)
{
    QLabel* label = TextLabel::make(style, color, parent);
    label->setAlignment(Qt::AlignHCenter);
    // Lets clicks reach the zone, so pressing on the text still clicks the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The first URL of a drag, when it is a local file.
QString firstLocalFile(const QMimeData* data)
{
    // Returns an empty string for null data, a drag without URLs, or a first URL that is not a
    // local file; only the first URL of a multi-file drag is looked at.
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    const QUrl first = data->urls().constFirst();
    return first.isLocalFile() ? first.toLocalFile() : QString();
}

} // namespace

// A loaded video wins over a drag: with both true, the border is solid green. The third field
// turns the dashed border on.
DropZone::Look DropZone::look(bool hasVideo, bool isDragging)
{
    if (hasVideo)
        return { kGreen, withAlpha(kGreen, 0.07), false };
    if (isDragging)
        return { DS::accent, withAlpha(DS::accent, 0.07), true };
    return { DS::separator, DS::surface, true };
}

// The labels are made without a parent and are given one when they are placed on their page.
DropZone::DropZone(QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look(false, false))
    , m_fade(new QVariantAnimation(this))
    , m_pages(new QStackedLayout(this))
    , m_icon(new SymbolIcon(Symbol::filmStack, 52, DS::textSecondary))
    , m_dropHere(textLabel(TextStyle::Style::title3, DS::textPrimary, nullptr))
    , m_orBrowse(textLabel(TextStyle::Style::callout, DS::textSecondary, nullptr))
    , m_fileName(new ElidedLabel)
    , m_meta(textLabel(TextStyle::Style::callout, DS::textSecondary, nullptr))
    , m_change(new QPushButton)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // A button's content takes the button text colour; the zone's labels keep their own.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // Each animation step rebuilds m_look from m_from and m_to; the dashed flag comes from the
    // target at once, so only the colours fade.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        m_look = { mix(m_from.border, m_to.border, t), mix(m_from.fill, m_to.fill, t), m_to.dashed };
        update();
    });

    // Empty: the icon, the invitation and the formats.
    auto* empty = new QWidget(this);
    // Only the empty page lets clicks through; the loaded page does not, so its "Change video"
    // button still takes its own clicks.
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont dropFont = m_dropHere->font();
    dropFont.setWeight(QFont::DemiBold);
    m_dropHere->setFont(dropFont);
    m_dropHere->setParent(empty);
    m_orBrowse->setParent(empty);
    QLabel* formats = textLabel(TextStyle::Style::caption, withAlpha(DS::textSecondary, 0.6), empty);
    formats->setText(QStringLiteral("MP4 · MOV · M4V"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(12);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(m_icon, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(m_dropHere);
    emptyColumn->addWidget(m_orBrowse);
    emptyColumn->addSpacing(4); // beside the spacing: 4 more
    emptyColumn->addWidget(formats);
    emptyColumn->addStretch(1);

    // Loaded: the check mark, the name, the size and length, and "Change video".
    auto* loaded = new QWidget(this);
    auto* check = new SymbolIcon(Symbol::checkmarkCircle, 48, kGreen, loaded);
    m_fileName->setParent(loaded);
    m_fileName->setFont(TextStyle::font(TextStyle::Style::headline));
    m_fileName->setColor(DS::textPrimary);
    m_fileName->setAlignment(Qt::AlignCenter);
    m_fileName->setMaximumWidth(380);
    m_fileName->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_meta->setParent(loaded);
    m_change->setParent(loaded);
    m_change->setFont(TextStyle::font(TextStyle::Style::caption));
    m_change->setCursor(Qt::PointingHandCursor);
    ButtonStyle::borderless(m_change, DS::accent);
    auto* loadedColumn = new QVBoxLayout(loaded);
    loadedColumn->setSpacing(10);
    loadedColumn->addStretch(1);
    loadedColumn->addWidget(check, 0, Qt::AlignHCenter);
    loadedColumn->addWidget(m_fileName, 0, Qt::AlignHCenter);
    loadedColumn->addWidget(m_meta);
    loadedColumn->addSpacing(4);
    loadedColumn->addWidget(m_change, 0, Qt::AlignHCenter);
    loadedColumn->addStretch(1);

    // Widgets hidden before they have a parent would be windows of their own.
    m_pages->addWidget(empty);
    m_pages->addWidget(loaded);
    // Gives the zone its accessible name and description for the empty state before any prompt is
    // set.
    updateAccessibleName();
}

void DropZone::setPrompt(const QString& dropHere, const QString& orBrowse)
{
    m_dropHere->setText(dropHere);
    m_orBrowse->setText(orBrowse);
    updateAccessibleName();
}

void DropZone::setSummary(const QString& fileName, const QString& meta, const QString& changeVideo)
{
    m_fileName->setText(fileName);
    m_meta->setText(meta);
    // With no size and length known, the line is hidden so the column keeps no blank row.
    m_meta->setVisible(!meta.isEmpty());
    m_change->setText(changeVideo);
    m_change->setAccessibleName(changeVideo);
    updateAccessibleName();
}

void DropZone::setHasVideo(bool hasVideo)
{
    // Repeating the same value does not switch pages again or restart the fade.
    if (hasVideo == m_hasVideo)
        return;
    m_hasVideo = hasVideo;
    // Index 0 is the empty page and 1 the loaded page, in the order they were added.
    m_pages->setCurrentIndex(hasVideo ? 1 : 0);
    updateAccessibleName();
    changeLook(200);
}

void DropZone::setDragging(bool dragging)
{
    if (dragging == m_isDragging)
        return;
    m_isDragging = dragging;
    m_icon->setSymbol(
        dragging ? Symbol::arrowDownCircle : Symbol::filmStack, dragging ? DS::accent : DS::textSecondary);
    m_icon->bounce();
    changeLook(150);
}

void DropZone::changeLook(int milliseconds)
{
    // Starting from the current look, which may be part-way through a fade, means an interrupted
    // fade goes on from where it is without a jump.
    m_from = m_look;
    m_to = look(m_hasVideo, m_isDragging);
    m_fade->stop();
    // A zone not on screen yet starts in its look.
    if (!isVisible()) {
        m_look = m_to;
        return;
    }
    m_fade->setDuration(milliseconds);
    m_fade->start();
}

void DropZone::updateAccessibleName()
{
    setAccessibleName(m_hasVideo ? m_fileName->text() : m_dropHere->text());
    setAccessibleDescription(m_hasVideo ? m_meta->text() : m_orBrowse->text());
}

void DropZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies inside the zone's edge.
    const QRectF inner
        = QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    // The radius loses half the border width (16 − 1 = 15), so the stroke's outer edge meets a
    // 16-point curve.
    const QPainterPath shape = TemplateRenderer::cgRoundRect(inner, kRadius - kBorderWidth / 2);
    painter.fillPath(shape, m_look.fill);
    QPen pen(m_look.border, kBorderWidth);
    if (m_look.dashed) {
        // Flat ends, so that a dash is as long as the pattern says (a square end adds half
        // the pen's width at each end); the pattern is in units of the pen's width.
        pen.setCapStyle(Qt::FlatCap);
        // With a width of 2, the pattern 4, 3 gives 8-point dashes and 6-point gaps.
        pen.setDashPattern({ 8 / kBorderWidth, 6 / kBorderWidth });
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    // The focus ring lies 5 points inside the border, with its radius reduced to match (16 − 5 =
    // 11).
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(DS::textPrimary, 0.6), 1.5));
        painter.drawPath(TemplateRenderer::cgRoundRect(inner.adjusted(5, 5, -5, -5), kRadius - 5));
    }
}

void DropZone::keyPressEvent(QKeyEvent* event)
{
    // Only plain Return or Enter clicks the zone; any other key, Space included, goes to
    // QAbstractButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DropZone::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without a local file is ignored, so it gets no drop cursor and the zone keeps its
    // normal look.
    if (firstLocalFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDragging(true);
}

void DropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    QAbstractButton::dragLeaveEvent(event);
    setDragging(false);
}

void DropZone::dropEvent(QDropEvent* event)
{
    // The dragging look is cleared first, so it also resets when the drop is refused.
    setDragging(false);
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fileDropped(path);
}
