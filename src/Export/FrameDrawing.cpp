/*
 * Draws the pictures laid over export frames and works out where source pictures and watermarks
 * land. Each sprite is painted into a transparent premultiplied image that covers only the frame
 * pixels it can reach, then cut down to the pixels it actually touched, with its top-left kept in
 * frame pixels. The scoreboard scale comes from ScoreboardPlacement::make, and scoreboardSprite
 * turns that placement and one score into a sprite. The watermark and logo loaders read images no
 * larger than they will be drawn. fitRect and fitRectEven place a source picture inside the frame
 * with bars where the aspect ratios differ.
 */
#include "Export/FrameDrawing.h"

#include "Models/BoardPlacement.h"
#include "Platform/ImageFile.h"
#include "Templates/TemplateRenderer.h"

#include <algorithm>
#include <cmath>

namespace FrameDrawing {

namespace {

// The watermark stands in a square of this share of the frame's shorter side.
constexpr double kWatermarkShare = 0.12;

// The smallest rectangle that holds every pixel with some coverage.
QRect opaqueBounds(const QImage& image)
{
    // The start values are outside the image, so if no pixel has coverage, right stays -1 and the
    // result is an empty QRect.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Returns none for a fully transparent picture. Otherwise the crop's offset is added to the
// origin, so the cropped pixels keep their place in the frame.
std::optional<Sprite> cropped(const QImage& image, QPoint origin)
{
    const QRect bounds = opaqueBounds(image);
    if (bounds.isEmpty())
        return std::nullopt;
    return Sprite { image.copy(bounds), origin + bounds.topLeft() };
}

int evenDown(double v)
{
    // Floors to an even number, never below 2: 7.9 gives 6, and 1.0 gives 0, which is raised to 2.
    return std::max(2, int(std::floor(v / 2)) * 2);
}

} // namespace

ScoreboardPlacement ScoreboardPlacement::make(QSize frameSize, double sourceWidth, QPointF position, double userScale)
{
    // A source width that is not above 0 falls back to the frame width, so the scale is then the
    // user scale alone. For a 1920-wide frame over a 1280-wide source, it is 1.5 times the user
    // scale.
    const double width = sourceWidth > 0 ? sourceWidth : frameSize.width();
    return { frameSize, frameSize.width() / width * BoardPlacement::userScale(userScale),
        BoardPlacement::position(position) };
}

std::optional<Sprite> scoreboardSprite(
    const ScoreboardRenderer& renderer, const SportScoreState& score, const ScoreboardPlacement& p)
{
    const double s = p.scale;
    const double w = p.frameSize.width(), h = p.frameSize.height();
    const QSizeF canvas = renderer.canvasSize(int(sets(score).size()));
    // !(s > 0) also rejects NaN, so a broken scale or an empty canvas draws nothing rather than a
    // distorted board.
    if (!(s > 0) || !std::isfinite(s) || canvas.isEmpty())
        return std::nullopt;
    const QSizeF canvasPixels = canvas * s;
    const QPointF centre = BoardPlacement::keptInside(
        QPointF(p.position.x() * w, p.position.y() * h), canvasPixels, QRectF(QPointF(0, 0), QSizeF(p.frameSize)));
    // This is the card's top-left in drawing units, 10 units inside the canvas's margin. For a
    // 200x100 canvas centred at (500,300) with s = 2: centre/s = (250,150), and the origin is
    // (250-90, 150-40) = (160,110).
    const QPointF origin = centre / s - QPointF(canvas.width() / 2 - 10, canvas.height() / 2 - 10);

    // Draw into the canvas's own rectangle grown by its size on every side (room for
    // shadows and anything a template draws past its margin), clipped to the frame.
    const QRectF board(centre - QPointF(canvasPixels.width() / 2, canvasPixels.height() / 2), canvasPixels);
    const QRectF grown = board.adjusted(-board.width(), -board.height(), board.width(), board.height());
    // Cut to the frame before any whole pixel is taken.
    const QRectF visible = grown & QRectF(QPointF(0, 0), QSizeF(p.frameSize));
    if (visible.isEmpty())
        return std::nullopt;
    // toAlignedRect rounds outward to whole pixels and can step past the frame by a fraction, so
    // the result is cut to the frame again.
    const QRect area = visible.toAlignedRect() & QRect(QPoint(0, 0), p.frameSize);
    if (area.isEmpty())
        return std::nullopt;

    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // Moves the area's top-left to image pixel (0,0), then scales so that drawing units become
        // frame pixels. The canvas passed to draw is the whole frame in drawing units.
        painter.translate(-area.x(), -area.y());
        painter.scale(s, s);
        renderer.draw(painter, score, QSizeF(w / s, h / s), origin);
    }
    return cropped(image, area.topLeft());
}

QRectF watermarkRect(QSize imageSize, WatermarkCorner corner, QSize frameSize)
{
    const double W = frameSize.width(), H = frameSize.height();
    const double b = std::min(frameSize.width(), frameSize.height()) * kWatermarkShare;
    const double a = double(imageSize.width()) / imageSize.height();
    // A wide picture takes the square's full width, and a tall one takes its full height. On a
    // 1920x1080 frame, b = 129.6. A 400x200 picture (a = 2) gives 129.6x64.8, and at bottom right
    // it starts at (1770.4, 995.2).
    const double dw = std::min(b * a, b), dh = dw / a;
    switch (corner) {
    case WatermarkCorner::topLeft:
        return { 20, 20, dw, dh };
    case WatermarkCorner::topRight:
        return { W - dw - 20, 20, dw, dh };
    case WatermarkCorner::bottomLeft:
        return { 20, H - dh - 20, dw, dh };
    case WatermarkCorner::bottomRight:
        return { W - dw - 20, H - dh - 20, dw, dh };
    }
    // For any value outside the four corners, the empty rectangle makes watermarkSprite return
    // none.
    return {};
}

std::optional<Sprite> watermarkSprite(const QImage& picture, WatermarkCorner corner, QSize frameSize)
{
    // A null or zero-sized picture is refused here, which also keeps watermarkRect from dividing
    // by a zero height.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    const QRectF target = watermarkRect(picture.size(), corner, frameSize);
    const QRect area = target.toAlignedRect() & QRect(QPoint(0, 0), frameSize);
    if (area.isEmpty())
        return std::nullopt;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(-area.x(), -area.y());
        painter.drawImage(target, picture);
    }
    return cropped(image, area.topLeft());
}

QImage loadWatermark(const QString& path, QSize frameSize)
{
    // The picture's proportions within the square watermarkRect gives any picture.
    const int side = int(std::ceil(std::min(frameSize.width(), frameSize.height()) * kWatermarkShare));
    return ImageFile::read(path, { "png", "jpg" }, nullptr, ImageFile::Fit { QSize(side, side) });
}

int logoSide(double scale)
{
    // A non-finite scale counts as 1, and other scales are clamped to [0.01, 1000], so the logo's
    // side stays bounded.
    const double usable = std::isfinite(scale) ? std::clamp(scale, 0.01, 1000.0) : 1.0;
    return int(std::ceil(TemplateRenderer::kLogoMaxSide * usable));
}

QImage loadLogo(const QString& path, int side, QString* error)
{
    // Stretched into the square, so both of the picture's sides need the square's pixels.
    return ImageFile::read(path, {}, error, ImageFile::Fit { QSize(side, side), Qt::KeepAspectRatioByExpanding });
}

QRectF fitRect(QSizeF source, QSizeF frame)
{
    const double ow = frame.width(), oh = frame.height();
    if (source.isEmpty() || frame.isEmpty())
        return { 0, 0, ow, oh };
    // Example: a 1440x1080 source in a 1920x1080 frame has sa = 1.333 and da = 1.778. That is a
    // wider frame, so the picture gets bars at the sides: w = 1440 at x = 240.
    const double sa = source.width() / source.height(), da = ow / oh;
    if (std::abs(sa - da) < 0.02)
        return { 0, 0, ow, oh };
    if (da < sa) {
        const double h = ow / sa;
        return { 0, (oh - h) / 2, ow, h };
    }
    const double w = oh * sa;
    return { (ow - w) / 2, 0, w, oh };
}

QRect fitRectEven(QSize source, QSize frame)
{
    const QRectF r = fitRect(QSizeF(source), QSizeF(frame));
    // fitRect returned the whole frame, either because the aspects nearly match or because a size
    // was empty.
    if (r.width() >= frame.width() && r.height() >= frame.height())
        return QRect(QPoint(0, 0), frame);
    // Round the picture to an even size, then centre it on even coordinates.
    const int w = std::min(frame.width(), evenDown(r.width() + 1));
    const int h = std::min(frame.height(), evenDown(r.height() + 1));
    // Clearing the low bit puts the offset on an even pixel, rounding it down.
    const int x = ((frame.width() - w) / 2) & ~1;
    const int y = ((frame.height() - h) / 2) & ~1;
    return { x, y, w, h };
}

} // namespace FrameDrawing
