/*
 * Draws every two-row scoreboard from a RowTemplateStyle. draw takes the score of the style's kind
 * from the payload and sizes the board with ScoreboardLayout. It then paints the card through
 * drawCard, followed by the optional gloss, stroke and top stripe, both team rows, the separator
 * and the logo. The style is fixed at construction and draw keeps no state between calls. All
 * painting happens between a save and a restore of the painter.
 */
#include "Templates/RowTemplate.h"

#include "Templates/BandedFill.h"
#include "Templates/ShadowBlur.h"
#include "Templates/TemplateRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <variant>
#include <vector>

namespace {

// The card under the rows, with its shadow, in the style's kind.
void drawCard(QPainter& painter, const RowTemplateStyle& style, const QRectF& cardRect)
{
    // Each card kind draws its shadow through ShadowBlur, so the shadow follows the shape that is
    // actually filled.
    switch (style.card) {
    case RowTemplateStyle::Card::fill:
        ShadowBlur::fillWithShadow(painter, TemplateRenderer::cgRoundRect(cardRect, style.cornerRadius), style.cardFill,
            style.shadowBlur, style.shadowColor);
        break;
    case RowTemplateStyle::Card::splitHalves: {
        // Each half casts its own shadow, so the lower half's falls on the upper one.
        const double x = cardRect.x();
        const double y = cardRect.y();
        const double W = cardRect.width();
        const double H = cardRect.height();
        QPainterPath upper;
        // The halves are square, ignoring cornerRadius, and H / 2 high each: 38.5 points for the
        // default height of 77.
        upper.addRect(QRectF(x, y, W, H / 2));
        QPainterPath lower;
        lower.addRect(QRectF(x, y + H / 2, W, H / 2));
        ShadowBlur::fillWithShadow(painter, upper, style.team1.bg, style.shadowBlur, style.shadowColor);
        ShadowBlur::fillWithShadow(painter, lower, style.team2.bg, style.shadowBlur, style.shadowColor);
        break;
    }
    case RowTemplateStyle::Card::gradient: {
        // Shadow and gradient are drawn inside the card's clip: the glow never shows
        // outside the card, and inside it the gradient covers it.
        const QPainterPath card = TemplateRenderer::cgRoundRect(cardRect, style.cornerRadius);
        // The gradient runs from the top-left to the bottom-right corner. PadSpread holds the end
        // colours beyond the two ends.
        QLinearGradient gradient(cardRect.topLeft(), cardRect.bottomRight());
        gradient.setColorAt(0, style.gradientStart);
        gradient.setColorAt(1, style.gradientEnd);
        gradient.setSpread(QGradient::PadSpread);
        // The save and restore keep the intersected clip to this card only, so the rows and stroke
        // drawn later are not clipped by it.
        painter.save();
        painter.setClipPath(card, Qt::IntersectClip);
        ShadowBlur::fillWithShadow(painter, card, gradient, style.shadowBlur, style.shadowColor);
        painter.restore();
        break;
    }
    }
}

} // namespace

// Takes the style by value and moves it into the const member. The display name comes from the
// identity.
RowTemplate::RowTemplate(TemplateID id, RowTemplateStyle style)
    : ScoreboardTemplate(id)
    , m_style(std::move(style))
{
}

// Lets a template carry a display name different from its identity's name.
RowTemplate::RowTemplate(TemplateID id, QString displayName, RowTemplateStyle style)
    : ScoreboardTemplate(id, std::move(displayName))
    , m_style(std::move(style))
{
}

void RowTemplate::draw(QPainter& painter, const TemplatePayload& payload, QPointF at) const
{
    const RowTemplateStyle& style = m_style;
    // Points into whichever score alternative matches style.kind. Both alternatives provide sets,
    // servingTeam and currentGame, so the rest of draw is shared.
    const std::vector<SetScore>* scoreSets = nullptr;
    qint64 serving = 0;
    QString game1;
    QString game2;
    if (style.kind == RowTemplateStyle::ScoreKind::tennis) {
        const auto* score = std::get_if<ScoreState>(&payload.score);
        // Returning before painter.save leaves the painter untouched when the payload holds the
        // other kind of score.
        if (!score)
            return;
        scoreSets = &score->sets;
        serving = score->servingTeam;
        // Tennis game points go through displayString, while point counts below are plain numbers.
        game1 = displayString(score->currentGame.team1);
        game2 = displayString(score->currentGame.team2);
    } else {
        const auto* score = std::get_if<PointScoreState>(&payload.score);
        if (!score)
            return;
        scoreSets = &score->sets;
        serving = score->servingTeam;
        game1 = QString::number(score->currentGame.team1);
        game2 = QString::number(score->currentGame.team2);
    }
    const MatchConfig& config = payload.config;

    // Every exit after this line has to call restore, as the early return below does.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    // Built on each draw from the style's sizes and the config's names, so nameW follows the
    // longer team name.
    const ScoreboardLayout layout(style.rowH, style.setW, style.gameW, config);
    const double x = at.x();
    const double y = at.y();
    // With default sizes, a 120-point name cell and three sets, W is 120 + 3 × 28 + 46 = 250, and
    // H is 2 × 38 + 1 = 77.
    const double W = layout.totalW(qint64(scoreSets->size()));
    const double H = layout.totalH();
    const QRectF cardRect(x, y, W, H);
    // Skips all painting when reachesDevice finds that the card, with its shadow blur, does not
    // reach the device.
    if (!TemplateRenderer::reachesDevice(painter, cardRect, style.shadowBlur)) {
        painter.restore();
        return;
    }

    drawCard(painter, style, cardRect);

    // The gloss covers the top 40% of the card: 30.8 points when H is 77.
    if (style.glossBand)
        BandedFill::fillPath(
            painter, TemplateRenderer::cgRoundRect(QRectF(x, y, W, 0.4 * H), style.cornerRadius), *style.glossBand);
    // One lambda serves both stroke positions, so the stroked path is the same either way.
    const auto strokeCard = [&] {
        BandedFill::strokePath(painter, TemplateRenderer::cgRoundRect(cardRect, style.cornerRadius),
            QPen(style.stroke->color, style.stroke->width));
    };
    if (style.stroke && !style.stroke->afterRows)
        strokeCard();
    // The offset of both rows and the separator. It stays 0 without a stripe and becomes 3 with
    // one.
    double top = 0;
    if (style.topStripe) {
        BandedFill::fillRect(painter, QRectF(x, y, W, 3), *style.topStripe);
        top = 3;
    }

    // The serve mark appears only where servingTeam equals the row's team, so any value other than
    // 1 or 2 marks neither row.
    TemplateRenderer::drawScoreboardRow(painter, layout, QPointF(x, y + top),
        config.team1.flagDisplayName(config.format), *scoreSets, 1, game1, serving == 1, style.team1);
    // Row 2 starts rowH + 1 below row 1, leaving the one-point line that totalH counts. With rowH
    // 38 and no stripe, it starts at y + 39.
    TemplateRenderer::drawScoreboardRow(painter, layout, QPointF(x, y + top + layout.rowH + 1),
        config.team2.flagDisplayName(config.format), *scoreSets, 2, game2, serving == 2, style.team2);
    // Fills exactly that one-point gap between the rows, at y + top + rowH.
    if (style.separator)
        BandedFill::fillRect(painter, QRectF(x, y + top + layout.rowH, W, 1), *style.separator);

    if (style.stroke && style.stroke->afterRows)
        strokeCard();
    // pointCountStyle switches this off, so no point-count board draws the logo.
    if (style.drawsLogo)
        TemplateRenderer::drawLogoInScoreboard(painter, payload.logo, at, H);
    painter.restore();
}
