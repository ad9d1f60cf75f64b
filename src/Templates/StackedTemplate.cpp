#include "Templates/StackedTemplate.h"

#include "Templates/BandedFill.h"
#include "Templates/Fonts.h"
#include "Templates/ShadowBlur.h"
#include "Templates/TemplateRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNameFontSize = 20.91;
constexpr double kCountFontSize = 29.52;
constexpr double kTiebreakFontSize = 13.284;
constexpr double kNamesStart = 32.6;
constexpr double kCardHeight = 82;
constexpr double kTileW = 68;
constexpr double kTileH = 72;
constexpr double kTileGap = 7;
constexpr double kDividerY = 35; // in the tile, one point high
// The least room between two marks of a tile, and between a mark and the tile's edge or
// divider.
constexpr double kMarkClearance = 1;

QString upperName(const TeamConfig& team, MatchFormat format)
{
    return team.flagDisplayName(format).toUpper();
}

// Measured on a 72-dpi device so that the canvas and the drawing agree at every scale.
double namesColumn(const MatchConfig& config)
{
    const QFont font = Fonts::font(Fonts::Face::impact, kNameFontSize, nullptr);
    const double widest = std::max(TemplateRenderer::ctTextWidth(upperName(config.team1, config.format), font, nullptr),
        TemplateRenderer::ctTextWidth(upperName(config.team2, config.format), font, nullptr));
    return StackedTemplate::namesColumnWidth(widest);
}

// The loser's half of a tie-break tile, from `top` to `bottom` in the tile: its count with
// the tie-break points above it.
struct TiebreakHalf {
    double countY;
    double pointsY;
    double pointsScale; // of the tie-break font
};

// The marks stay where the tile's layout puts them (`countY`, `pointsY`) unless their ink
// would touch the divider, the tile's edge or each other: then the count rises off the
// half's lower edge, the points move into the room left above the count and, where even
// that is too tight for the font's tall brackets, they are set smaller to fit it.
// `count` and `points` are the inks of the two texts around their centre lines.
TiebreakHalf layoutTiebreakHalf(
    double top, double bottom, double countY, double pointsY, const QRectF& count, const QRectF& points)
{
    TiebreakHalf half { std::min(countY, bottom - kMarkClearance - count.bottom()), pointsY, 1 };
    const double roomTop = top + kMarkClearance;
    const double roomBottom = half.countY + count.top() - kMarkClearance;
    half.pointsScale = std::clamp((roomBottom - roomTop) / points.height(), 0.5, 1.0);
    const double highest = roomTop - points.top() * half.pointsScale;
    const double lowest = roomBottom - points.bottom() * half.pointsScale;
    half.pointsY = std::max(highest, std::min(pointsY, lowest));
    return half;
}

double cardWidth(double column, qint64 numSets)
{
    const double n = double(numSets);
    return column + kTileGap + (n + 1) * kTileW + n * kTileGap;
}

} // namespace

StackedTemplate::StackedTemplate()
    : ScoreboardTemplate(TemplateID::stacked)
{
}

double StackedTemplate::namesColumnWidth(double widestName)
{
    return std::max(160.0, std::ceil(widestName) + kNamesStart + 20);
}

QSizeF StackedTemplate::canvasSize(qint64 numSets, const MatchConfig& config) const
{
    return { cardWidth(namesColumn(config), numSets) + 20, kCardHeight + 20 };
}

void StackedTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    using TemplateRenderer::drawCenteredText;

    const auto* score = std::get_if<ScoreState>(&payload.score);
    if (!score)
        return;
    const MatchConfig& config = payload.config;
    const auto n = qint64(score->sets.size());
    const double x = at.x();
    const double y = at.y();
    const double column = namesColumn(config);
    const QPaintDevice* device = painter.device();

    if (!TemplateRenderer::reachesDevice(painter, QRectF(x, y, cardWidth(column, n), kCardHeight), 8))
        return;

    const QColor cardColor = rgba(0.102, 0.31, 0.627, 1);
    const QColor dark = rgba(0.067, 0.067, 0.067, 1);
    const QColor tileDivider = rgba(0.816, 0.847, 0.91, 1);

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    ShadowBlur::fillWithShadow(painter,
        TemplateRenderer::cgRoundRect(QRectF(x, y, cardWidth(column, n), kCardHeight), 10), cardColor, 8,
        rgba(0, 0, 0, 0.5));

    const QFont nameFont = Fonts::font(Fonts::Face::impact, kNameFontSize, device);
    const auto drawName = [&](const QString& name, const QColor& color, const QRectF& clip, double centerY) {
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        TemplateRenderer::drawLeftText(painter, name, nameFont, color, { x + kNamesStart, centerY });
        painter.restore();
    };
    drawName(upperName(config.team1, config.format), rgba(1, 1, 1, 1), QRectF(x + kNamesStart, y, column - 42.6, 40),
        y + 21.32);
    BandedFill::fillRect(painter, QRectF(x + 10, y + 40, column - 20, 1), rgba(1, 1, 1, 0.4));
    drawName(upperName(config.team2, config.format), rgba(1, 1, 1, 0.9),
        QRectF(x + kNamesStart, y + 41, column - 42.6, 41), y + 62.32);

    // Unlike the row templates, any serving side other than 1 marks team 2.
    const bool team1Serves = score->servingTeam == 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgba(0.784, 0.863, 0, 1));
    painter.drawEllipse(QPointF(x + 9.84, y + (team1Serves ? 21.32 : 62.32)), 8.2, 8.2);

    const QFont countFont = Fonts::font(Fonts::Face::impact, kCountFontSize, device);
    const QFont tiebreakFont = Fonts::font(Fonts::Face::impact, kTiebreakFontSize, device);
    for (qint64 i = 0; i <= n; ++i) {
        const bool isGame = i == n;
        const double tx = x + column + kTileGap + 75 * double(i);
        const double ty = y + 5;
        const double cx = tx + 34;

        const QPainterPath tile = TemplateRenderer::cgRoundRect(QRectF(tx, ty, kTileW, kTileH), 8);
        BandedFill::fillPath(painter, tile, isGame ? rgba(0.91, 0.937, 1, 1) : rgba(1, 1, 1, 1));
        if (isGame)
            BandedFill::strokePath(painter, tile, QPen(rgba(0.102, 0.31, 0.627, 0.3), 1));

        const QColor color1 = isGame && team1Serves ? cardColor : dark;
        const QColor color2 = isGame && !team1Serves ? cardColor : dark;
        const auto drawDivider
            = [&] { BandedFill::fillRect(painter, QRectF(tx + 8, ty + kDividerY, 52, 1), tileDivider); };

        if (isGame) {
            drawCenteredText(painter, displayString(score->currentGame.team1), countFont, color1, { cx, ty + 19.44 });
            drawDivider();
            drawCenteredText(painter, displayString(score->currentGame.team2), countFont, color2, { cx, ty + 53.28 });
            continue;
        }
        const SetScore& set = score->sets[size_t(i)];
        const QString count1 = QString::number(set.team1);
        const QString count2 = QString::number(set.team2);
        if (!set.tiebreak || !set.qualifiesForTiebreak()) {
            drawCenteredText(painter, count1, countFont, color1, { cx, ty + 19.44 });
            drawDivider();
            drawCenteredText(painter, count2, countFont, color2, { cx, ty + 53.28 });
            continue;
        }
        // The loser's count sits lower, with the tie-break points above it.
        const bool team1Won = set.team1 > set.team2;
        const QString points = QStringLiteral("(%1)").arg(*set.tiebreak);
        const QRectF countInk = TemplateRenderer::centeredTextInk(team1Won ? count2 : count1, countFont, device);
        const QRectF pointsInk = TemplateRenderer::centeredTextInk(points, tiebreakFont, device);
        const TiebreakHalf half = team1Won ? layoutTiebreakHalf(kDividerY + 1, kTileH, 57.6, 41.04, countInk, pointsInk)
                                           : layoutTiebreakHalf(0, kDividerY, 23.76, 7.2, countInk, pointsInk);
        const QFont pointsFont = half.pointsScale < 1
            ? Fonts::font(Fonts::Face::impact, kTiebreakFontSize * half.pointsScale, device)
            : tiebreakFont;
        drawCenteredText(painter, count1, countFont, color1, { cx, ty + (team1Won ? 19.44 : half.countY) });
        if (!team1Won)
            drawCenteredText(painter, points, pointsFont, color1, { cx, ty + half.pointsY });
        drawDivider();
        drawCenteredText(painter, count2, countFont, color2, { cx, ty + (team1Won ? half.countY : 53.28) });
        if (team1Won)
            drawCenteredText(painter, points, pointsFont, color2, { cx, ty + half.pointsY });
    }

    TemplateRenderer::drawLogoInScoreboard(painter, payload.logo, at, kCardHeight);
    painter.restore();
}
