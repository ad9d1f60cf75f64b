#pragma once

#include "Models/BoardPlacement.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the editor's preview shows the video and the scoreboard over it, and what a move or
// resize of the scoreboard stores. Geometry in preview points, origin at the preview's
// top-left corner, y down; positions as fractions of the shown video rectangle.
namespace OverlayGeometry {

// Stored positions stay this far inside the picture on each axis.
inline constexpr double kMinStoredFraction = 0.02;
inline constexpr double kMaxStoredFraction = 0.98;
// The sizes a resize stores, as the user's scale.
inline constexpr double kMinUserScale = 0.3;
inline constexpr double kMaxUserScale = BoardPlacement::kMaxUserScale;
// The frame height assumed until the video's size is known.
inline constexpr double kAssumedFrameHeight = 1080;
// A press becomes a move or resize after this much pointer movement.
inline constexpr double kDragThreshold = 10;

// The rectangle the video frame fills: aspect kept, centred; the whole area while the
// video's size is unknown. The player's picture is fitted by the same rule.
QRectF videoDisplayRect(QSizeF area, qint64 videoWidth, qint64 videoHeight);

// Preview points per source pixel: the shown width over the video width, else the shown
// height over 1080 (only the width is tested).
double previewScale(const QRectF& videoRect, qint64 videoWidth);

// Preview points per canvas point at which the scoreboard shows: the user scale read as the
// export reads it (BoardPlacement). Beyond that, the board's larger side never exceeds four
// times the area's larger side: a board that large (its names very long) must not make the
// drawing absurd, and at that size what shows of it is the same. 0 when nothing can be
// shown.
double shownScale(double previewScale, double userScale, QSizeF canvas, QSizeF area);

// Where the centre of a scoreboard of `board` size shows: at the stored position in the
// rectangle, kept inside it as the export keeps it inside the frame
// (BoardPlacement::keptInside); during a drag, that place moved by the drag and kept inside
// again, so that the board follows the pointer at once and stops at an edge.
QPointF displayPosition(const QRectF& videoRect, QPointF position, QSizeF board, QPointF dragOffset);

// Each coordinate within 0.02 to 0.98.
QPointF clampNorm(QPointF position);

// The position a move stores when it ends with `translation`: where the board shows then,
// as fractions of the rectangle, within 0.02 to 0.98. None when the rectangle has no area
// (nothing sensible can be stored).
std::optional<QPointF> movedPosition(const QRectF& videoRect, QPointF position, QSizeF board, QPointF translation);

// The user scale a resize stores at `translation` from its start, the board's shown width
// at scale 1 being `base`: the width follows the mean of the two translations, within
// 0.3 to 5.0. None when `base` is no positive number.
std::optional<double> resizedScale(double base, double startScale, QPointF translation);

} // namespace OverlayGeometry
