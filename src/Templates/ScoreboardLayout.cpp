/*
 * Sizes the two-row board: the row and cell sizes are taken as given, and the name cell width is
 * derived from the longer team name counted in graphemes.
 */
#include "Templates/ScoreboardLayout.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A flag emoji is one character here, as a reader sees it.
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Counts the boundaries after the start, which equals the grapheme count. An empty name gives
    // 0.
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

ScoreboardLayout::ScoreboardLayout(double rowHeight, double setWidth, double gameWidth, const MatchConfig& config)
    : rowH(rowHeight)
    , setW(setWidth)
    , gameW(gameWidth)
{
    const qsizetype longest = std::max(graphemeCount(config.team1.flagDisplayName(config.format)),
        graphemeCount(config.team2.flagDisplayName(config.format)));
    // Each grapheme adds 0.26 × rowH, with 54 points of room, and the width never drops below 120.
    // At rowH 38, 6 graphemes give 113.28, so 120 applies, while 7 give 123.16.
    nameW = std::max(120.0, double(longest) * (rowH * 0.26) + 54);
}
