#pragma once

#include "Models/Types.h"
#include "Templates/RowColors.h"
#include "Templates/ScoreboardLayout.h"
#include "Templates/TemplatePayload.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

#include <vector>

class QPainter;
class QPaintDevice;
class ScoreboardTemplate;

// Drawing shared by the templates: a board's image, rounded cards, team rows, the logo and
// text. Free functions without state: any thread, each call with its own painter.
namespace TemplateRenderer {

// The one way to draw a scoreboard: a transparent image of the template's canvas for the
// payload's number of sets, times `scale`, with the board drawn at (10, 10) scaled.
// Returns a null image when the canvas is empty or too large to allocate.
QImage renderImage(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale);

// The size of the image of a canvas of `canvas` drawing units at `scale` pixels per unit;
// none when it is empty or too large to draw. A board that has none is not drawn at all:
// neither the render tool nor an export draws part of it.
std::optional<QSize> imageSize(QSizeF canvas, double scale);
// What the tools and the export say of a board that cannot be drawn at `scale`.
QString cannotDraw(double scale);

// A rectangle with circular corners of radius min(radius, w / 2, h / 2).
QPainterPath cgRoundRect(const QRectF& rect, double radius);

// Whether a board in `rect` (painter coordinates), with a shadow blurred by `blur` device
// pixels, can touch any pixel of the painter's device. A board wholly outside is not
// drawn at all, whatever its coordinates.
bool reachesDevice(const QPainter& painter, const QRectF& rect, double blur);

// One team row: name cell, one cell per set, the game cell, the serving dot, the counts
// with their tie-break marks, the game text and the name cut at the name cell.
void drawScoreboardRow(QPainter& painter, const ScoreboardLayout& layout, QPointF origin, const QString& name,
    const std::vector<SetScore>& sets, int team, const QString& game, bool serving, const RowColors& colors);

// The largest square a logo is drawn into, in drawing units: what a picture of it needs at
// most, times the drawing's scale.
inline constexpr double kLogoMaxSide = 30;

// The logo, if any, stretched into a square in the 44-point slot at the left of a board,
// centred on the board's height.
void drawLogoInScoreboard(QPainter& painter, const QImage& logo, QPointF at, double scoreboardHeight);

// Text in one line, its typographic box centred vertically on the given y.
void drawCenteredText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF center);
void drawLeftText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF origin);
// Begins at `leftEdge`, centred in `clipRect` and cut off at its edges.
void drawClippedText(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
    const QRectF& clipRect, double leftEdge);
// The ink of one line of text as the functions above draw it: x from its left end, y from
// the line it is centred on. `device` as for Fonts::font.
QRectF centeredTextInk(const QString& text, const QFont& font, const QPaintDevice* device);
// Width of one line of text; `device` as for Fonts::font.
double ctTextWidth(const QString& text, const QFont& font, const QPaintDevice* device);

} // namespace TemplateRenderer
