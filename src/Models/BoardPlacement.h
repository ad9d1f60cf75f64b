#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the scoreboard stands over the video and how large it is drawn, as the editor's
// preview and the export both read the stored values: one rule, so that the preview shows
// what the export draws.
namespace BoardPlacement {

// The canvas centre as fractions of the picture, before the user moves it.
inline constexpr QPointF kDefaultPosition { 0.15, 0.10 };
// The user scale is drawn within these; the editor's resize stores no more than the maximum.
inline constexpr double kMinUserScale = 0.1;
inline constexpr double kMaxUserScale = 5.0;

// The stored position as it is drawn: one that is not a number is the default. A number
// far off the picture is kept here; where the board shows is keptInside's to say.
QPointF position(QPointF stored);

// Where the centre of a board of `board` size (its canvas, margins included) shows when it
// is asked for at `centre` over `frame`: moved in from any edge its canvas would cross, so
// that no part of the board is cut off (a board at the default place on a portrait or small
// picture would be); on an axis where the board is larger than the frame, centred on it.
// The stored place is not changed by this: moved elsewhere, the board comes out again.
QPointF keptInside(QPointF centre, QSizeF board, const QRectF& frame);

// The stored user scale as it is drawn: one that is not a finite number counts as 1, and
// it is kept within 0.1 to 5.0 (a scale from a hand-made document must not make the
// template draw a board of millions of pixels).
double userScale(double stored);

} // namespace BoardPlacement
