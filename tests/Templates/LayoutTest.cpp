/*
 * Checks the widths and heights the layouts work out before drawing: the name cell from the longer
 * names line, the board per number of sets, each template's canvas for 1, 3 and 5 sets, and the
 * stacked card's names column. Expected values are exact to 1e-9, so any change to a spacing
 * constant shows here.
 */
#include "TemplateTestSupport.h"

#include "Templates/ScoreboardLayout.h"
#include "Templates/StackedTemplate.h"

#include <gtest/gtest.h>

using namespace TemplateTest;

namespace {

QString repeated(int count)
{
    return QString(count, QLatin1Char('a'));
}

} // namespace

TEST(ScoreboardLayout, NameCellGrowsWithTheLongerNamesLine)
{
    struct Case {
        const char* what;
        MatchConfig config;
        double nameW;
    };
    // Five letters plus a flag and its blank count as seven characters, which matches the
    // seven-character case at 123.16.
    MatchConfig flagged = config(repeated(5), QStringLiteral("B"));
    flagged.team1.flag1 = QStringLiteral("FR"); // flag and blank: two more characters
    MatchConfig doubles = config(QStringLiteral("Ann"), QStringLiteral("B"));
    doubles.format = MatchFormat::doubles;
    doubles.team1.player2 = QStringLiteral("Bo"); // "Ann / Bo": 8 characters
    MatchConfig singlesPartner = doubles;
    singlesPartner.format = MatchFormat::singles; // the partner is left out
    // The expected widths fit a floor of 120, and above it 9.88 per character plus 54. Seven
    // characters give 69.16 + 54 = 123.16 and twenty give 251.6, while six give 113.28, so the
    // floor holds.
    const std::vector<Case> cases {
        { "empty names", config(QString(), QString()), 120 },
        { "six characters", config(repeated(6), QStringLiteral("B")), 120 },
        { "seven characters", config(repeated(7), QStringLiteral("B")), 123.16 },
        { "twenty characters, second line", config(QStringLiteral("B"), repeated(20)), 251.6 },
        { "flag counts as one character", flagged, 123.16 },
        { "doubles line with its joiner", doubles, 133.04 },
        { "singles leaves the partner out", singlesPartner, 120 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ScoreboardLayout(38, 28, 46, c.config).nameW, c.nameW, 1e-9) << c.what;
}

TEST(ScoreboardLayout, WidthsAndHeight)
{
    // With a 120 name cell, the board is 120 + 46 = 166 wide with no sets and grows 28 per set, so
    // five sets give 306. The height of 77 is two rows of 38 plus a 1-point gap.
    const ScoreboardLayout layout(38, 28, 46, config());
    EXPECT_DOUBLE_EQ(layout.totalW(0), 166);
    EXPECT_DOUBLE_EQ(layout.totalW(5), 306);
    EXPECT_DOUBLE_EQ(layout.totalW(), layout.totalW(3));
    EXPECT_DOUBLE_EQ(layout.totalH(), 77);
}

// Every template's canvas for 1, 3 and 5 sets with short names: the default two-row
// canvas, the broadcast board's own larger one and the stacked card.
TEST(TemplateCanvas, SizesForOneThreeAndFiveSets)
{
    for (const auto& scoreboard : TemplateRegistry::all()) {
        const TemplateID id = scoreboard->id();
        // Each default canvas is the board plus 20 in each direction: one set gives 194 + 20 = 214
        // wide and 77 + 20 = 97 high.
        std::vector<QSizeF> expected { { 214, 97 }, { 270, 97 }, { 326, 97 } };
        if (id == TemplateID::broadcast)
            expected = { { 218, 101 }, { 278, 101 }, { 338, 101 } };
        if (id == TemplateID::stacked)
            expected = { { 330, 102 }, { 480, 102 }, { 630, 102 } };
        const std::vector<qint64> setCounts { 1, 3, 5 };
        for (size_t i = 0; i < setCounts.size(); ++i) {
            const QSizeF size = scoreboard->canvasSize(setCounts[i], config());
            EXPECT_NEAR(size.width(), expected[i].width(), 1e-9) << qPrintable(rawValue(id)) << " " << setCounts[i];
            EXPECT_NEAR(size.height(), expected[i].height(), 1e-9) << qPrintable(rawValue(id)) << " " << setCounts[i];
        }
    }
}

TEST(TemplateCanvas, DefaultFollowsNamesAndNoSets)
{
    const ScoreboardTemplate& classic = templ(TemplateID::classic);
    EXPECT_EQ(classic.canvasSize(0, config()), QSizeF(186, 97));
    // Twenty characters give a 251.6 name cell; adding 46 and three 28-point sets makes the board
    // 381.6, plus 20 gives 401.6.
    const QSizeF longNames = classic.canvasSize(3, config(repeated(20), QStringLiteral("B")));
    EXPECT_NEAR(longNames.width(), 401.6, 1e-9);
    // The broadcast board is measured with its own row height: 20 characters give 262.
    const QSizeF broadcast = templ(TemplateID::broadcast).canvasSize(3, config(repeated(20), QStringLiteral("B")));
    EXPECT_NEAR(broadcast.width(), 262 + 90 + 48 + 20, 1e-9);
}

TEST(StackedTemplate, NamesColumnWidth)
{
    // The expected values fit a floor of 160, and above it the measure rounded up to a whole point
    // plus 52.6: 107.01 gives 108 and 160.6, and 120.3 gives 121 and 173.6.
    EXPECT_DOUBLE_EQ(StackedTemplate::namesColumnWidth(0), 160);
    EXPECT_DOUBLE_EQ(StackedTemplate::namesColumnWidth(107), 160);
    EXPECT_NEAR(StackedTemplate::namesColumnWidth(107.01), 160.6, 1e-9);
    EXPECT_NEAR(StackedTemplate::namesColumnWidth(120.3), 173.6, 1e-9);
    EXPECT_EQ(templ(TemplateID::stacked).canvasSize(0, config(QString(), QString())), QSizeF(255, 102));
}

TEST(StackedTemplate, LongNamesWidenTheCanvas)
{
    const QSizeF shortNames = templ(TemplateID::stacked).canvasSize(3, config());
    const QSizeF longNames
        = templ(TemplateID::stacked).canvasSize(3, config(QStringLiteral("Alexandra Konstantinopoulou")));
    EXPECT_GT(longNames.width(), shortNames.width() + 100);
    EXPECT_EQ(longNames.height(), 102);
}
