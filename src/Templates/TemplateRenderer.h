#pragma once

#include "Models/Types.h"
#include "Templates/RowColors.h"
#include "Templates/RowTemplateStyle.h"
#include "Templates/ScoreboardLayout.h"
#include "Templates/TemplatePayload.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;
class QPaintDevice;
class ScoreboardTemplate;

// Drawing shared by the templates. Free functions without state: any thread, each call
// with its own painter.
namespace TemplateRenderer {

// The one way to draw a scoreboard: a transparent image of the template's canvas for the
// payload's number of sets, times `scale`, with the board drawn at (10, 10) scaled.
// Returns a null image when the canvas is empty or too large to allocate.
QImage renderImage(const ScoreboardTemplate& scoreboard, const TemplatePayload& payload, double scale);

// A rectangle with circular corners of radius min(radius, w / 2, h / 2).
QPainterPath cgRoundRect(const QRectF& rect, double radius);

// Whether a board in `rect` (painter coordinates), with a shadow blurred by `blur` device
// pixels, can touch any pixel of the painter's device. A board wholly outside is not
// drawn at all, whatever its coordinates.
bool reachesDevice(const QPainter& painter, const QRectF& rect, double blur);

// Fills and strokes as QPainter does, but in bands of 16 device rows: the raster engine
// hands a fill of many spans to its thread pool, and at a scoreboard's size waking the
// pool costs more than the fill itself. Only the device's own rows are visited.
void fillPathBanded(QPainter& painter, const QPainterPath& path, const QBrush& brush);
void strokePathBanded(QPainter& painter, const QPainterPath& path, const QPen& pen);
void fillRectBanded(QPainter& painter, const QRectF& rect, const QColor& color);

// Fills `path` with `fill` over a shadow of the fill's own coverage, offset (0, 0),
// blurred by `blur` device pixels (as a shadow's blur does not follow the painter's
// scale) and tinted with `shadowColor`.
void fillWithShadow(
    QPainter& painter, const QPainterPath& path, const QBrush& fill, double blur, const QColor& shadowColor);

// One team row: name cell, one cell per set, the game cell, the serving dot, the counts
// with their tie-break marks, the game text and the name cut at the name cell.
void drawScoreboardRow(QPainter& painter, const ScoreboardLayout& layout, QPointF origin, const QString& name,
    const std::vector<SetScore>& sets, int team, const QString& game, bool serving, const RowColors& colors);

// The logo, if any, stretched into a square in the 44-point slot at the left of a board,
// centred on the board's height.
void drawLogoInScoreboard(QPainter& painter, const QImage& logo, QPointF at, double scoreboardHeight);

// The whole two-row scoreboard in a template's style.
void drawRowTemplate(QPainter& painter, const TemplatePayload& payload, QPointF at, const RowTemplateStyle& style);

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
