#include "TemplateTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace TemplateTest;

namespace {

bool isTennisTemplate(TemplateID id)
{
    return usesTennisScoring(sport(id));
}

SportScoreState scoreOfKind(bool tennis, std::vector<SetScore> sets, qint64 serving = 1)
{
    if (tennis)
        return tennisScore(std::move(sets), serving);
    return pointScore(std::move(sets), serving);
}

QImage solidImage(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

const QColor kRowDot = rgba(0.98, 0.8, 0.08, 1);

} // namespace

TEST(TemplateDrawing, ScoreOfTheOtherKindDrawsNothing)
{
    const QImage logo = solidImage(8, 8, Qt::red);
    for (const auto& scoreboard : TemplateRegistry::all()) {
        const bool tennis = isTennisTemplate(scoreboard->id());
        const TemplatePayload payload { scoreOfKind(!tennis, { { 6, 4, {} }, { 7, 6, 3 } }), config(), {}, logo };
        QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::green, 3));
        painter.setBrush(Qt::blue);
        painter.translate(2, 3);
        scoreboard->draw(painter, payload, QPointF(10, 10));
        EXPECT_EQ(painter.pen(), QPen(Qt::green, 3)) << qPrintable(rawValue(scoreboard->id()));
        EXPECT_EQ(painter.brush(), QBrush(Qt::blue)) << qPrintable(rawValue(scoreboard->id()));
        EXPECT_EQ(painter.transform(), QTransform::fromTranslate(2, 3)) << qPrintable(rawValue(scoreboard->id()));
        painter.end();
        EXPECT_EQ(countPixels(image, image.rect(), [](const QColor& c) { return c.alpha() != 0; }), 0)
            << qPrintable(rawValue(scoreboard->id()));
    }
}

// Inside the first name cell, clear of the dot and the name: the card and the cell over it.
// A translucent card lets its own shadow show through, as a shadow lies under its shape.
TEST(TemplateDrawing, NameCellColours)
{
    struct Case {
        TemplateID id;
        QColor expected;
    };
    const std::vector<Case> cases{
        {TemplateID::classic, QColor(30, 58, 95)},
        // Transparent cell: the 0.72 black card over 0.4 of its shadow.
        {TemplateID::minimal, QColor(0, 0, 0, 205)},
        // Below the gloss band: the 0.82 navy card over its blue glow.
        {TemplateID::nightsession, QColor(4, 17, 49, 228)},
        {TemplateID::gradient, QColor(30, 18, 73)}, // the card's gradient, 19% along
        {TemplateID::volleyArena, QColor(0, 46, 133)},
        // A 0.65 cell over a 0.65 card over the shadow.
        {TemplateID::volleyMinimal, QColor(0, 0, 0, 232)},
        {TemplateID::ttRetro, QColor(153, 13, 13)},
    };
    for (const Case& c : cases) {
        const QImage image = render(c.id, scoreOfKind(isTennisTemplate(c.id), { { 6, 4, {} } }));
        const QColor actual = pixel(image, kX + 30, kY + 32);
        EXPECT_TRUE(near(actual, c.expected)) << qPrintable(rawValue(c.id)) << ": " << qPrintable(describe(actual));
    }
}

// The Gradient card's glow is drawn inside the card's clip, so nothing of it shows beside
// the card; a card with an ordinary shadow shows one at the same places.
TEST(TemplateDrawing, GradientGlowStaysInsideTheCard)
{
    const SportScoreState score = tennisScore({ { 6, 4, {} } });
    const QImage gradient = render(TemplateID::gradient, score);
    const QImage classic = render(TemplateID::classic, score);
    const QPointF beside[] = { { kX - 3, kY + 38 }, { kX + 60, kY - 3 }, { kX + 60, kY + 77 + 3 } };
    for (const QPointF& p : beside) {
        EXPECT_EQ(pixel(gradient, p.x(), p.y()).alpha(), 0) << p.x() << ", " << p.y();
        EXPECT_GT(pixel(classic, p.x(), p.y()).alpha(), 20) << p.x() << ", " << p.y();
    }
    EXPECT_EQ(pixel(gradient, kX + 1, kY + 38).alpha(), 255) << "the card itself is whole up to its edge";
}

TEST(TemplateDrawing, ServingDotMarksOnlyTheServingRow)
{
    struct Board {
        TemplateID id;
        double rowH;
    };
    const std::vector<Board> boards { { TemplateID::classic, 38 }, { TemplateID::broadcast, 40 },
        { TemplateID::minimal, 36 }, { TemplateID::terravine, 38 }, { TemplateID::squashNeon, 38 } };
    for (const Board& board : boards) {
        // The stripe moves the rows of the terra vine board down by 3.
        const double top = board.id == TemplateID::terravine ? 3 : 0;
        for (qint64 serving : { 0, 1, 2, 3 }) {
            const QImage image = render(board.id, scoreOfKind(isTennisTemplate(board.id), { { 6, 4, {} } }, serving));
            const QColor row1 = pixel(image, kX + 10, kY + top + board.rowH / 2);
            const QColor row2 = pixel(image, kX + 10, kY + top + board.rowH + 1 + board.rowH / 2);
            EXPECT_EQ(near(row1, kRowDot), serving == 1) << qPrintable(rawValue(board.id)) << " serving " << serving;
            EXPECT_EQ(near(row2, kRowDot), serving == 2) << qPrintable(rawValue(board.id)) << " serving " << serving;
        }
    }
}

TEST(TemplateDrawing, StackedServingDotAnyOtherValueMarksTeamTwo)
{
    const QColor dot = rgba(0.784, 0.863, 0, 1);
    for (qint64 serving : { 0, 1, 2, 3 }) {
        const QImage image = render(TemplateID::stacked, tennisScore({ { 6, 4, {} } }, serving));
        EXPECT_EQ(near(pixel(image, kX + 9.84, kY + 21.32), dot), serving == 1) << serving;
        EXPECT_EQ(near(pixel(image, kX + 9.84, kY + 62.32), dot), serving != 1) << serving;
    }
}

// The bracketed tie-break points sit right of the count and above the row's middle, in
// the row of the side that lost the set only.
TEST(TemplateDrawing, TiebreakMarkBesideTheLosersCountOnly)
{
    struct Case {
        SetScore set;
        int markedRow; // 0: none
    };
    const std::vector<Case> cases {
        { { 7, 6, 4 }, 2 },
        { { 6, 7, 4 }, 1 },
        { { 13, 12, 5 }, 2 },
        { { 7, 6, {} }, 0 },
        { { 7, 5, 3 }, 0 },
        { { 6, 6, 3 }, 0 },
        { { 6, 5, 3 }, 0 },
    };
    const QColor accent1(22, 48, 89);
    const QColor accent2(18, 40, 72);
    for (const Case& c : cases) {
        const QImage image = render(TemplateID::classic, tennisScore({ c.set }));
        // The set cell spans x 130 to 158, its count centred on 144.
        const int row1Ink = inkPixels(image, QRect(148, 13, 10, 9), accent1);
        const int row2Ink = inkPixels(image, QRect(148, 52, 10, 9), accent2);
        const QString what = QStringLiteral("%1-%2").arg(c.set.team1).arg(c.set.team2);
        EXPECT_EQ(row1Ink > 3, c.markedRow == 1) << qPrintable(what) << " ink " << row1Ink;
        EXPECT_EQ(row2Ink > 3, c.markedRow == 2) << qPrintable(what) << " ink " << row2Ink;
    }
}

TEST(TemplateDrawing, SetCellsAlternateAndGameCellIsHighlighted)
{
    const QImage image = render(TemplateID::classic, tennisScore({ { 6, 4, {} }, { 3, 6, {} }, { 2, 1, {} } }));
    struct Probe {
        double x;
        QColor row1;
        QColor row2;
    };
    const std::vector<Probe> probes {
        { 133, QColor(22, 48, 89), QColor(18, 40, 72) }, // first set: accent
        { 161, QColor(30, 58, 95), QColor(26, 51, 84) }, // second set: row colour
        { 189, QColor(22, 48, 89), QColor(18, 40, 72) }, // third set: accent
        { 217, QColor(200, 75, 17), QColor(200, 75, 17) }, // game cell
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(pixel(image, p.x, 13), p.row1)) << p.x << ": " << qPrintable(describe(pixel(image, p.x, 13)));
        EXPECT_TRUE(near(pixel(image, p.x, 52), p.row2)) << p.x << ": " << qPrintable(describe(pixel(image, p.x, 52)));
    }
}

TEST(TemplateDrawing, LongNameIsCutAtItsCell)
{
    // Twelve wide letters outgrow the 172.56-point name cell that twelve characters earn.
    const QImage image
        = render(TemplateID::classic, tennisScore({ { 6, 4, {} } }), config(QString(12, QLatin1Char('W'))));
    const QColor cellColour(30, 58, 95);
    const QColor setColour(22, 48, 89);
    EXPECT_GT(inkPixels(image, QRect(170, 22, 11, 14), cellColour), 10) << "the name reaches the cell's edge";
    EXPECT_EQ(inkPixels(image, QRect(184, 22, 4, 14), setColour), 0) << "and stops there";
}

TEST(TemplateDrawing, SeparatorFillsTheGapBetweenTheRows)
{
    const QImage image = render(TemplateID::volleyArena, pointScore({ { 25, 20, {} } }));
    // White at 0.15 over the card's blue.
    EXPECT_TRUE(near(pixel(image, 40, 48), QColor(38, 77, 151))) << qPrintable(describe(pixel(image, 40, 48)));
    EXPECT_TRUE(near(pixel(image, 40, 47), QColor(0, 46, 133)));
    EXPECT_TRUE(near(pixel(image, 40, 49), QColor(0, 36, 112)));
}

TEST(TemplateDrawing, TopStripeMovesTheRowsDown)
{
    const QImage image = render(TemplateID::terravine, tennisScore({ { 6, 4, {} } }));
    EXPECT_TRUE(near(pixel(image, 100, 11), QColor(160, 66, 26))) << "stripe along the top";
    // The lower row ends 3 points below the 77-point card.
    EXPECT_TRUE(near(pixel(image, 40, 89), QColor(22, 11, 6))) << qPrintable(describe(pixel(image, 40, 89)));
}

TEST(TemplateDrawing, BroadcastBoardFitsItsCanvasWithFiveSets)
{
    const std::vector<SetScore> five { { 6, 4, {} }, { 4, 6, {} }, { 6, 3, {} }, { 3, 6, {} }, { 2, 1, {} } };
    const QImage image = render(TemplateID::broadcast, tennisScore(five));
    ASSERT_EQ(image.size(), QSize(338, 101));
    // Board 318 wide from x 10: its white game cell ends at 328, inside the canvas.
    EXPECT_TRUE(near(pixel(image, 326, 12), Qt::white)) << qPrintable(describe(pixel(image, 326, 12)));
    EXPECT_LT(pixel(image, 331, 12).alpha(), 200);
    EXPECT_TRUE(near(pixel(image, 40, 15), QColor(0, 48, 135))) << "upper half";
    EXPECT_TRUE(near(pixel(image, 40, 85), QColor(200, 16, 46))) << "lower half";
}

TEST(TemplateDrawing, StackedTilesGameHighlightAndServersCount)
{
    // Names column 160: set tile at x 177, game tile at 252, both from y 15.
    const QImage image = render(TemplateID::stacked, tennisScore({ { 6, 4, {} } }, 2));
    EXPECT_TRUE(near(pixel(image, 181, 75), Qt::white));
    EXPECT_TRUE(near(pixel(image, 256, 75), QColor(232, 239, 255))) << qPrintable(describe(pixel(image, 256, 75)));
    const QColor blue(26, 79, 160);
    const QColor dark(17, 17, 17);
    const auto nearBlue = [&](const QColor& c) { return near(c, blue, 12); };
    const auto nearDark = [&](const QColor& c) { return near(c, dark, 12); };
    EXPECT_GT(countPixels(image, QRect(268, 60, 40, 20), nearBlue), 20) << "team 2 serves: its game count is blue";
    EXPECT_EQ(countPixels(image, QRect(268, 22, 40, 20), nearBlue), 0);
    EXPECT_GT(countPixels(image, QRect(268, 22, 40, 20), nearDark), 20);
    EXPECT_EQ(countPixels(image, QRect(193, 60, 40, 20), nearBlue), 0) << "set counts stay dark";
}

TEST(TemplateDrawing, StackedTiebreakPointsAboveTheLosersCount)
{
    struct Case {
        SetScore set;
        int markedTeam; // 0: an ordinary tile
    };
    const std::vector<Case> cases {
        { { 7, 6, 5 }, 2 },
        { { 6, 7, 4 }, 1 },
        { { 8, 7, 2 }, 2 },
        { { 7, 6, {} }, 0 },
        { { 6, 6, 3 }, 0 },
        { { 7, 5, 3 }, 0 },
        { { 6, 4, 3 }, 0 },
    };
    for (const Case& c : cases) {
        const QImage image = render(TemplateID::stacked, tennisScore({ c.set }));
        // Tile from (177, 15), centre line 211: team 1's bracket around 22, team 2's around 56.
        const int team1 = inkPixels(image, QRect(206, 18, 11, 4), Qt::white);
        const int team2 = inkPixels(image, QRect(206, 52, 11, 4), Qt::white);
        const QString what = QStringLiteral("%1-%2").arg(c.set.team1).arg(c.set.team2);
        EXPECT_EQ(team1 > 2, c.markedTeam == 1) << qPrintable(what) << " ink " << team1;
        EXPECT_EQ(team2 > 2, c.markedTeam == 2) << qPrintable(what) << " ink " << team2;
    }
}

// In the loser's half of a tie-break tile the points and the count each keep clear of the
// other, of the divider and of the tile's edge: from top to bottom the half reads plain
// tile, points, plain tile, count, plain tile.
TEST(TemplateDrawing, StackedTiebreakMarksTouchNothing)
{
    struct Case {
        SetScore set;
        int top; // the loser's half, in points from the board's top
        int bottom;
    };
    // Tiles from y 15: team 1's half above the divider at 50, team 2's below it.
    const std::vector<Case> cases {
        { { 7, 6, 5 }, 51, 87 },
        { { 6, 7, 4 }, 15, 50 },
        { { 17, 16, 12 }, 51, 87 },
        { { 16, 17, 10 }, 15, 50 },
    };
    constexpr int kScale = 2;
    for (const Case& c : cases) {
        const TemplatePayload payload { tennisScore({ c.set }), config(), {}, {} };
        const QImage image = TemplateRenderer::renderImage(templ(TemplateID::stacked), payload, kScale);
        // The set tile's inner width, from x 185 to 237.
        const auto rowHasInk
            = [&](int y) { return inkPixels(image, QRect(185 * kScale, y, 52 * kScale, 1), Qt::white) > 0; };
        QString rows;
        for (int y = c.top * kScale; y < c.bottom * kScale; ++y) {
            const QChar mark = rowHasInk(y) ? QLatin1Char('#') : QLatin1Char('.');
            if (rows.isEmpty() || rows.back() != mark)
                rows += mark;
        }
        EXPECT_EQ(rows.toStdString(), ".#.#.") << c.set.team1 << "-" << c.set.team2;
    }
}

TEST(TemplateDrawing, LogoInTheLeftSlotOfTennisBoardsOnly)
{
    const QImage logo = solidImage(10, 20, Qt::red); // not square: stretched
    const QImage classic = render(TemplateID::classic, tennisScore({ { 6, 4, {} } }), config(), logo);
    // A 30-point square at (x + 7, y + 23.5) over both name cells.
    for (QPointF p : { QPointF(18, 35), QPointF(32, 48.5), QPointF(46, 62) })
        EXPECT_TRUE(near(pixel(classic, p.x(), p.y()), Qt::red)) << p.x() << "," << p.y();
    EXPECT_FALSE(near(pixel(classic, 15, 48), Qt::red));
    EXPECT_FALSE(near(pixel(classic, 32, 66), Qt::red));

    const QImage stacked = render(TemplateID::stacked, tennisScore({ { 6, 4, {} } }), config(), logo);
    EXPECT_TRUE(near(pixel(stacked, 32, 51), Qt::red)) << "30 points at (x + 7, y + 26)";
    EXPECT_FALSE(near(pixel(stacked, 32, 34), Qt::red));

    for (TemplateID id : { TemplateID::volleyArena, TemplateID::pickleballRetro })
        EXPECT_EQ(render(id, pointScore({ { 6, 4, {} } }), config(), logo), render(id, pointScore({ { 6, 4, {} } })))
            << qPrintable(rawValue(id)) << " shows no logo";
}

TEST(TemplateDrawing, PayloadCanvasSizeChangesNothing)
{
    const ScoreboardTemplate& classic = templ(TemplateID::classic);
    const TemplatePayload small { tennisScore({ { 6, 4, {} } }), config(), QSizeF(1, 1), {} };
    const TemplatePayload large { tennisScore({ { 6, 4, {} } }), config(), QSizeF(4000, 3000), {} };
    EXPECT_EQ(TemplateRenderer::renderImage(classic, small, 1), TemplateRenderer::renderImage(classic, large, 1));
}

// The export draws on a worker while the previews draw on the main thread: every template
// drawn on two threads at once gives exactly the picture it gives alone.
TEST(TemplateDrawing, DrawingOnTwoThreadsAtOnceMatchesDrawingAlone)
{
    struct Job {
        const ScoreboardTemplate* scoreboard;
        TemplatePayload payload;
        QImage alone;
    };
    std::vector<Job> jobs;
    MatchConfig doubles = config(QStringLiteral("Ruiz"), QStringLiteral("Okafor"));
    doubles.format = MatchFormat::doubles;
    doubles.team1.player2 = QStringLiteral("Bianchi");
    doubles.team2.player2 = QStringLiteral("Lindqvist");
    const QImage logo = solidImage(16, 16, Qt::red);
    for (const auto& scoreboard : TemplateRegistry::all()) {
        const bool tennis = isTennisTemplate(scoreboard->id());
        for (const MatchConfig& c : { config(), doubles }) {
            TemplatePayload payload { scoreOfKind(tennis, { { 6, 4, {} }, { 6, 7, 5 }, { 2, 1, {} } }, 2), c, {},
                logo };
            jobs.push_back({ scoreboard.get(), payload, TemplateRenderer::renderImage(*scoreboard, payload, 1.5) });
        }
    }
    std::atomic<int> mismatches { 0 };
    const auto work = [&] {
        for (int round = 0; round < 3; ++round)
            for (const Job& job : jobs)
                if (TemplateRenderer::renderImage(*job.scoreboard, job.payload, 1.5) != job.alone)
                    ++mismatches;
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
}
