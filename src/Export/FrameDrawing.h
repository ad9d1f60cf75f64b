#pragma once

#include "Export/ScoreboardRenderer.h"
#include "Models/Types.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>

// The pictures the export puts over each frame, drawn once and placed in frame pixels:
// the watermark in its corner and the scoreboard of one score. Drawing them into a
// transparent picture and laying that over the frame gives the same pixels as drawing
// straight onto the frame, because both only ever paint "source over".
namespace FrameDrawing {

struct Sprite {
    QImage image; // ARGB32 premultiplied
    QPoint topLeft; // in frame pixels
};

// Where and how large the scoreboard lands in a frame of `frameSize`.
struct ScoreboardPlacement {
    QSize frameSize;
    double scale = 1; // frame pixels per drawing unit
    QPointF position; // the canvas centre asked for, as fractions of the frame

    // s = frame width / source width x the user scale, the source's width as its picture
    // is shown (square pixels, upright); the user scale and the position as BoardPlacement
    // reads them.
    static ScoreboardPlacement make(QSize frameSize, double sourceWidth, QPointF position, double userScale);
};

// The scoreboard of `score`, its canvas kept inside the frame (BoardPlacement::keptInside),
// cropped to what was drawn inside the frame; none when nothing was.
std::optional<Sprite> scoreboardSprite(
    const ScoreboardRenderer& renderer, const SportScoreState& score, const ScoreboardPlacement& placement);

// The rectangle of the watermark: its aspect kept inside a square of 12% of the frame's
// shorter side, 20 pixels from the corner's edges.
QRectF watermarkRect(QSize imageSize, WatermarkCorner corner, QSize frameSize);
std::optional<Sprite> watermarkSprite(const QImage& image, WatermarkCorner corner, QSize frameSize);

// The watermark file decoded as PNG, else as JPEG, at most at the size it is drawn on a
// frame of `frameSize`; a null image otherwise (other formats are not drawn). Read as the
// user's images are (ImageFile): a device, a pipe or a huge file is no image.
QImage loadWatermark(const QString& path, QSize frameSize);
// The pixels a side of the largest square a board drawn at `scale` pixels per unit
// stretches its logo into.
int logoSide(double scale);
// The logo decoded by any image format Qt reads, at most at the size that covers a square
// `side` pixels a side; a null image when it cannot be read, `error` then saying why.
QImage loadLogo(const QString& path, int side, QString* error = nullptr);

// Where a source picture of `source` lands in a frame of `frame`: the whole frame when the
// aspect ratios differ by less than 0.02, else fitted inside with bars, centred.
QRectF fitRect(QSizeF source, QSizeF frame);
// The same on whole, even pixels, as the encoder's chroma layout needs.
QRect fitRectEven(QSize source, QSize frame);

} // namespace FrameDrawing
