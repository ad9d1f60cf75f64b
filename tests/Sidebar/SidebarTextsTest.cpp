/*
 * Checks what the sidebar's texts say and how they are drawn: the live score rows and the marker
 * score badges made from score states, a marker row's label, time and accessible name, and that
 * accented capitals keep their marks. The first three tests call `rowContent`, `scoreBadge` and
 * the row view's getters directly, with a table of cases each. The last test renders real widgets
 * to images with `drawn`, and paints the same text freely with `drawnAlone`. It then compares,
 * through `rowsThatDiffer`, how many pixel rows the marks add in each.
 */
#include "Components/TextLabel.h"
#include "Models/AppState.h"
#include "Sidebar/LiveScoreSection.h"
#include "Sidebar/MarkerRowView.h"
#include "Sidebar/SidebarStyle.h"
#include "SidebarFixtures.h"
#include "Utils/DesignTokens.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace SidebarFixtures;

namespace {

using Row = LiveScoreSection::Row;

TEST(LiveScoreRow, ShowsNameSetGamesGameAndServe)
{
    // A doubles config where team 1 has a partner and team 2's partner is an empty string, so the
    // last case checks that a partner is joined with " / " only when it is not empty.
    MatchConfig doubles = config(SportID::padel);
    doubles.format = MatchFormat::doubles;
    doubles.team1.player2 = QStringLiteral("Cy");
    doubles.team2.player2 = QString();
    // Each case gives both teams' expected rows: name, set games joined by two spaces, the current
    // game, and whether that team serves. The cases show deuce as 40 beside Ad, a set's tie-break
    // value left out, point-count games as raw counts, and a serving value of 0 serving neither
    // team.
    const struct {
        const char* name;
        SportScoreState score;
        MatchConfig config;
        Row team1, team2;
    } rows[] = {
        { "6-4 3-1, thirty-fifteen, team 1 serving",
            tennisSets({ { 6, 4, {} }, { 3, 1, {} } }, GamePoint::thirty, GamePoint::fifteen, 1), config(),
            { "Ada", "6  3", "30", true }, { "Bea", "4  1", "15", false } },
        { "the zero score of a three-set match", tennisSets({ {}, {}, {} }), config(), { "Ada", "0  0  0", "0", true },
            { "Bea", "0  0  0", "0", false } },
        { "deuce and advantage", tennisSets({}, GamePoint::deuce, GamePoint::advantage, 2), config(),
            { "Ada", "", "40", false }, { "Bea", "", "Ad", true } },
        { "a set won in a tie-break shows no tie-break points", tennisSets({ { 7, 6, 5 } }), config(),
            { "Ada", "7", "0", true }, { "Bea", "6", "0", false } },
        { "a point-count game", pointsScore({ { 25, 23, {} } }, 12, 3, 2), config(SportID::volleyball),
            { "Ada", "25", "12", false }, { "Bea", "23", "3", true } },
        { "a serving team that is neither side", pointsScore({}, 0, 0, 0), config(), { "Ada", "", "0", false },
            { "Bea", "", "0", false } },
        { "doubles: partner joined, an empty partner left out", tennisSets({}), doubles, { "Ada / Cy", "", "0", true },
            { "Bea", "", "0", false } },
    };
    // Team indices 1 and 2 are passed separately, so each case's two rows come from the same score
    // and config.
    for (const auto& row : rows) {
        EXPECT_EQ(LiveScoreSection::rowContent(row.score, row.config, 1), row.team1) << row.name;
        EXPECT_EQ(LiveScoreSection::rowContent(row.score, row.config, 2), row.team2) << row.name;
    }
}

TEST(MarkerRow, ScoreBadge)
{
    // The badge lists each set as games-games, separated by spaces, then the current game in
    // brackets: tennis points joined by a slash, point counts by a hyphen. With no sets the list
    // is empty and the badge starts with a space, as in " [0/0]".
    const struct {
        SportScoreState score;
        const char* badge;
    } rows[] = {
        { tennisSets({ { 6, 4, {} }, { 3, 2, {} } }, GamePoint::thirty, GamePoint::fifteen), "6-4 3-2 [30/15]" },
        { pointsScore({ { 25, 18, {} } }, 8, 5), "25-18 [8-5]" },
        { tennisSets({}), " [0/0]" },
        { tennisSets({ { 7, 6, 5 } }, GamePoint::advantage, GamePoint::deuce), "7-6 [Ad/40]" },
        { pointsScore({}, 0, 0), " [0-0]" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(MarkerRowView::scoreBadge(row.score), QString::fromUtf8(row.badge)) << row.badge;
}

// The row's label and time as shown, and as assistive technology reads them.
TEST(MarkerRow, LabelAndTime)
{
    // A nullopt label shows the fallback name given to the view, while an empty QString shows as
    // empty, so the two are distinct cases. Times drop fractions: 75.9 s shows 1:15, not 1:16, and
    // 3725 s (3600 + 120 + 5) shows 1:02:05 once an hour is reached.
    const struct {
        std::optional<QString> label;
        double startTime;
        const char* shownLabel;
        const char* time;
    } rows[] = {
        { QStringLiteral("Break"), 75.9, "Break", "1:15" },
        { std::nullopt, 3725, "Markierung", "1:02:05" },
        { QString(), 0, "", "0:00" },
    };
    for (const auto& row : rows) {
        Marker m = marker(row.startTime, 0, row.label);
        // Not selected and with empty actions; the last two strings are the fallback label and the
        // delete word, which is why the nullopt case shows "Markierung".
        const MarkerRowView view(m, false, {}, {}, QStringLiteral("Markierung"), QStringLiteral("Löschen"));
        EXPECT_EQ(view.shownLabel(), QString::fromUtf8(row.shownLabel));
        EXPECT_EQ(view.timeText(), QString::fromUtf8(row.time));
        // The accessible name joins the shown label and the time with ", " even when the label is
        // empty, giving ", 0:00" for the last case.
        EXPECT_EQ(view.accessibleName(), QString::fromUtf8(row.shownLabel) + ", " + row.time);
    }
}

// How many rows of pixels two drawings clearly differ in: drawn with "Étoile" and with
// "Etoile", the rows of the accent.
int rowsThatDiffer(const QImage& a, const QImage& b)
{
    // For each pixel row, keeps the largest gray-level difference between the two images at any
    // column. `b` is read at `a`'s coordinates, so both images must be the same size.
    std::vector<int> rowDifference(std::size_t(a.height()), 0);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            rowDifference[std::size_t(y)]
                = std::max(rowDifference[std::size_t(y)], std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
    const int most = *std::max_element(rowDifference.begin(), rowDifference.end());
    // A row counts when its difference is above a quarter of the largest one, which ignores faint
    // antialiasing changes: with a peak of 200, only rows above 50 count. Identical images give a
    // peak of 0 and no row counts.
    return int(std::count_if(rowDifference.begin(), rowDifference.end(), [most](int d) { return d > most / 4; }));
}

// The widget as shown, without the keyboard focus (a focus ring would differ too).
QImage drawn(QWidget& widget)
{
    // A fixed width of 240 with the preferred height makes the two drawings of a pair the same
    // size, as `rowsThatDiffer` needs.
    widget.resize(240, widget.sizeHint().height());
    widget.show();
    settle();
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // The black fill under the render means only what the widget paints shows in the image.
    image.fill(Qt::black);
    // DrawChildren without DrawWindowBackground paints the children but not the widget's own
    // background.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The text alone, with room all round.
QImage drawnAlone(const QString& text, const QFont& font)
{
    // With the baseline at y 40, there are 40 pixels above the text for the marks and 20 below, so
    // nothing is cut; this pair gives the reference count each widget must match.
    QImage image(160, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(10, 40), text);
    return image;
}

// Names keep the marks over their capitals where the sidebar shows them: the accent of
// "Étoile" and the tilde of "Ñuñoa" take as many rows as they do drawn with nothing to cut
// them (they were cut at the top of the line, or of the label).
TEST(SidebarTexts, MarksOverCapitalsAreDrawnWhole)
{
    // The states are owned by the vector, so each lives until the test ends, after the live score
    // section built on it.
    std::vector<std::unique_ptr<AppState>> states;
    const auto stateNamed = [&states](const QString& name) -> AppState& {
        MatchConfig match = config();
        match.team1.player1 = name;
        states.push_back(std::make_unique<AppState>());
        states.back()->setMatchConfig(match);
        return *states.back();
    };
    const struct {
        const char* place;
        QFont font;
        // Each place builds a widget that shows the given text and names the font the widget draws
        // it with, which the free reference drawing uses too.
        std::function<std::unique_ptr<QWidget>(const QString&)> make;
    } places[] = {
        { "marker row", SidebarStyle::caption(QFont::Medium),
            [](const QString& text) -> std::unique_ptr<QWidget> {
                return std::make_unique<MarkerRowView>(marker(10, 1, text), false, MarkerRowView::Action(),
                    MarkerRowView::Action(), QStringLiteral("Marker"), QStringLiteral("Delete"));
            } },
        { "live score", SidebarStyle::caption(),
            [&](const QString& text) -> std::unique_ptr<QWidget> {
                return std::make_unique<LiveScoreSection>(stateNamed(text));
            } },
        // As the score editors' labels ("Équipe 1") are made.
        { "label", SidebarStyle::caption(),
            [](const QString& text) -> std::unique_ptr<QWidget> {
                return std::unique_ptr<QWidget>(TextLabel::make(text, SidebarStyle::caption(), DS::textSecondary));
            } },
    };
    const std::pair<QString, QString> names[] = {
        { QStringLiteral(u"Étoile"), QStringLiteral("Etoile") },
        { QStringLiteral(u"Ñuñoa"), QStringLiteral("Nunoa") },
    };
    for (const auto& place : places) {
        for (const auto& [marked, plain] : names) {
            SCOPED_TRACE(place.place + (": " + marked.toStdString()));
            // A mark cut at the top would give the widget pair fewer differing rows than the free
            // pair. Each `place.make` result is a temporary that lives until the end of this
            // statement.
            EXPECT_EQ(rowsThatDiffer(drawn(*place.make(marked)), drawn(*place.make(plain))),
                rowsThatDiffer(drawnAlone(marked, place.font), drawnAlone(plain, place.font)));
        }
    }
}

} // namespace
