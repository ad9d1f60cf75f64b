#include "ContactSheet.h"

#include "RenderOutput.h"

#include "Models/Types.h"
#include "Templates/Fonts.h"
#include "Templates/TemplateRegistry.h"
#include "Templates/TemplateRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr double kScale = 1.5;
constexpr int kLabelW = 300;
constexpr int kGap = 16;

MatchConfig sampleConfig(SportID sport, MatchFormat format)
{
    MatchConfig config;
    config.sport = sport;
    config.format = format;
    config.numberOfSets = usesTennisScoring(sport) ? 3 : defaultNumberOfSets(sport);
    if (format == MatchFormat::singles) {
        config.team1 = TeamConfig { QStringLiteral("A. Moreau"), std::nullopt, QStringLiteral("FR"), std::nullopt };
        config.team2 = TeamConfig { QStringLiteral("L. Castillo"), std::nullopt, QStringLiteral("ES"), std::nullopt };
    } else {
        config.team1 = TeamConfig { QStringLiteral("Ruiz"), QStringLiteral("Bianchi"), QStringLiteral("AR"),
            QStringLiteral("IT") };
        config.team2 = TeamConfig { QStringLiteral("Okafor"), QStringLiteral("Lindqvist"), QStringLiteral("NG"),
            QStringLiteral("SE") };
    }
    return config;
}

// The counts of finished sets (games, or points in the point-count sports), then the set
// being played, which the game cell counts; every set the match has gets a column.
std::vector<SetScore> setsOf(std::vector<SetScore> played, qint64 numberOfSets)
{
    while (qint64(played.size()) < numberOfSets)
        played.push_back({});
    return played;
}

// A plausible moment of a match of `sport`: tennis-style games with a tie-break set for
// tennis and padel; for the point-count sports finished sets won at the sport's target
// (25 in volleyball, 21 in badminton, 11 elsewhere) and the points of the set in play.
SportScoreState sampleScore(SportID sport, MatchFormat format)
{
    const bool singles = format == MatchFormat::singles;
    if (usesTennisScoring(sport)) {
        ScoreState score;
        score.sets = singles ? std::vector<SetScore> { { 6, 4, {} }, { 6, 7, 5 }, { 3, 2, {} } }
                             : std::vector<SetScore> { { 7, 6, 4 }, { 4, 6, {} }, { 2, 1, {} } };
        score.currentGame = singles ? GameScore { GamePoint::thirty, GamePoint::forty }
                                    : GameScore { GamePoint::advantage, GamePoint::forty };
        score.servingTeam = singles ? 1 : 2;
        return score;
    }
    const qint64 sets = defaultNumberOfSets(sport);
    PointScoreState score;
    switch (sport) {
    case SportID::volleyball:
        score.sets = setsOf({ { 25, 21, {} }, { 23, 25, {} } }, sets);
        score.currentGame = { 14, 12 };
        break;
    case SportID::badminton:
        score.sets = setsOf({ { 21, 17, {} } }, sets);
        score.currentGame = { 19, 20 };
        break;
    case SportID::tableTennis:
        score.sets = setsOf({ { 11, 7, {} }, { 9, 11, {} }, { 13, 11, {} } }, sets);
        score.currentGame = { 6, 4 };
        break;
    default: // squash and pickleball: games to 11
        score.sets = setsOf({ { 11, 8, {} }, { 12, 14, {} } }, sets);
        score.currentGame = { 7, 5 };
        break;
    }
    score.servingTeam = 2;
    return score;
}

// A round club badge, so that the logo's place shows on the tennis boards.
QImage sampleLogo()
{
    QImage logo(64, 64, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 250, 250));
    painter.setPen(QPen(QColor(200, 40, 40), 6));
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    painter.setBrush(QColor(200, 40, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(22, 22, 20, 20));
    return logo;
}

} // namespace

int writeContactSheet(const QString& path)
{
    struct Row {
        QString label;
        QImage singles;
        QImage doubles;
    };
    std::vector<Row> rows;
    const QImage logo = sampleLogo();
    for (const auto& scoreboard : TemplateRegistry::all()) {
        const SportID sportID = sport(scoreboard->id());
        Row row;
        row.label = QStringLiteral("%1 · %2 (%3)")
                        .arg(displayName(sportID), scoreboard->displayName(), rawValue(scoreboard->id()));
        for (MatchFormat format : { MatchFormat::singles, MatchFormat::doubles }) {
            if (format == MatchFormat::doubles && !supportsDoubles(sportID))
                continue; // the match set-up offers singles only
            TemplatePayload payload;
            payload.score = sampleScore(sportID, format);
            payload.config = sampleConfig(sportID, format);
            payload.canvasSize = scoreboard->canvasSize(qint64(sets(payload.score).size()), payload.config);
            // The doubles board carries a logo; templates that show none ignore it.
            if (format == MatchFormat::doubles)
                payload.logo = logo;
            QImage image = TemplateRenderer::renderImage(*scoreboard, payload, kScale);
            (format == MatchFormat::singles ? row.singles : row.doubles) = image;
        }
        rows.push_back(row);
    }

    int singlesW = 0;
    int doublesW = 0;
    int height = kGap;
    for (const Row& row : rows) {
        singlesW = std::max(singlesW, row.singles.width());
        doublesW = std::max(doublesW, row.doubles.width());
        height += std::max(row.singles.height(), row.doubles.height()) + kGap;
    }
    const int width = kGap + kLabelW + singlesW + kGap + doublesW + kGap;
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    // A court-like backdrop, as the boards will sit on a video.
    QLinearGradient backdrop(0, 0, width, height);
    backdrop.setColorAt(0, QColor(38, 92, 66));
    backdrop.setColorAt(0.5, QColor(70, 120, 160));
    backdrop.setColorAt(1, QColor(190, 110, 70));
    painter.fillRect(sheet.rect(), backdrop);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Fonts::font(Fonts::Face::helveticaBold, 15, &sheet));
    int y = kGap;
    for (const Row& row : rows) {
        const int rowH = std::max(row.singles.height(), row.doubles.height());
        painter.setPen(Qt::white);
        painter.drawText(QRect(kGap, y, kLabelW, rowH), Qt::AlignVCenter | Qt::AlignLeft, row.label);
        painter.drawImage(QPoint(kGap + kLabelW, y), row.singles);
        painter.drawImage(QPoint(kGap + kLabelW + singlesW + kGap, y), row.doubles);
        y += rowH + kGap;
    }
    painter.end();

    QString error;
    if (!writeImage(sheet, path, error)) {
        QTextStream(stderr) << "tallyvantage-render: " << error << '\n';
        return 1;
    }
    return 0;
}
