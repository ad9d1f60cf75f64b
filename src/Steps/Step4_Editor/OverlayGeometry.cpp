/*
 * Pure geometry for the editor's preview, with no state between calls. videoDisplayRect fits the
 * frame into the preview. previewScale and shownScale turn source pixels and canvas points into
 * preview points. displayPosition turns a stored fraction into the board's shown centre.
 * movedPosition and resizedScale turn a finished drag back into what is stored.
 */
#include "Steps/Step4_Editor/OverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace OverlayGeometry {

namespace {

// The cap shownScale applies: the board's larger side may reach at most four times the area's
// larger side.
constexpr double kMaxCoverage = 4;

double clamp(double value, double low, double high)
{
    return std::max(low, std::min(value, high));
}

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

QRectF videoDisplayRect(QSizeF area, qint64 videoWidth, qint64 videoHeight)
{
    const double aw = area.width(), ah = area.height();
    if (videoWidth <= 0 || videoHeight <= 0)
        return { 0, 0, aw, ah };
    const double va = double(videoWidth) / double(videoHeight);
    const double sa = aw / ah;
    // Fit the width first; a video narrower than the area (va < sa) is fitted by height instead. A
    // 1920x1080 video in a 1000x500 area has va 1.78 below sa 2, so the rect is 888.9x500 at x
    // 55.6, y 0.
    double width = aw, height = aw / va;
    if (va < sa) {
        width = ah * va;
        height = ah;
    }
    return { (aw - width) / 2, (ah - height) / 2, width, height };
}

double previewScale(const QRectF& videoRect, qint64 videoWidth)
{
    return videoWidth > 0 ? videoRect.width() / double(videoWidth) : videoRect.height() / kAssumedFrameHeight;
}

double shownScale(double previewScale, double userScale, QSizeF canvas, QSizeF area)
{
    const double s = previewScale * BoardPlacement::userScale(userScale);
    const double side = std::max(canvas.width(), canvas.height());
    if (!(s > 0) || !std::isfinite(s) || !(side > 0))
        return 0;
    // For a 1000x500 area and a 2000-point canvas side, the limit is 4 * 1000 / 2000 = 2, so a
    // product of 3 shows at 2.
    const double limit = kMaxCoverage * std::max(area.width(), area.height()) / side;
    return std::min(s, limit);
}

QPointF displayPosition(const QRectF& videoRect, QPointF position, QSizeF board, QPointF dragOffset)
{
    const QPointF p = BoardPlacement::position(position);
    const QPointF stored(videoRect.left() + p.x() * videoRect.width(), videoRect.top() + p.y() * videoRect.height());
    const QPointF shown = BoardPlacement::keptInside(stored, board, videoRect);
    // During a drag the offset is added to the already kept-inside place, not the raw stored one,
    // and the result is kept inside again.
    if (dragOffset.isNull())
        return shown;
    return BoardPlacement::keptInside(shown + dragOffset, board, videoRect);
}

QPointF clampNorm(QPointF position)
{
    return { clamp(position.x(), kMinStoredFraction, kMaxStoredFraction),
        clamp(position.y(), kMinStoredFraction, kMaxStoredFraction) };
}

std::optional<QPointF> movedPosition(const QRectF& videoRect, QPointF position, QSizeF board, QPointF translation)
{
    if (!(videoRect.width() > 0) || !(videoRect.height() > 0) || !finite(translation))
        return std::nullopt;
    const QPointF shown = displayPosition(videoRect, position, board, translation);
    // Reverses the mapping in displayPosition, turning the shown centre back into fractions of the
    // rect, which clampNorm then bounds.
    const QPointF moved(
        (shown.x() - videoRect.left()) / videoRect.width(), (shown.y() - videoRect.top()) / videoRect.height());
    if (!finite(moved))
        return std::nullopt;
    return clampNorm(moved);
}

std::optional<double> resizedScale(double base, double startScale, QPointF translation)
{
    if (!(base > 0) || !std::isfinite(base) || !finite(translation))
        return std::nullopt;
    // Base 200, start 1 and translation (40, 20) give d 30, width 230, scale 1.15; translation
    // (-300, -300) gives width max(60, -100) = 60, so scale 0.3.
    const double d = (translation.x() + translation.y()) / 2;
    const double width = std::max(kMinUserScale * base, base * startScale + d);
    const double scale = std::min(kMaxUserScale, width / base);
    if (!std::isfinite(scale))
        return std::nullopt;
    return scale;
}

} // namespace OverlayGeometry
