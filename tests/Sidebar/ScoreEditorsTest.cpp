/*
 * Checks the sidebar's score editors: the Stepper, the tennis GameScoreEditor, the
 * SetScoreEditor's rows, the PointGameScoreEditor and the InitialGameScoreEditor that holds
 * whichever game editor suits the score's kind. Each editor is built on an Owner binding from
 * SidebarFixtures and on an AppState that gives its language. The tests drive child widgets found
 * by accessible name through click and named, then compare the owner's value and its counts of
 * writes and copies. refresh makes an editor read its binding again, and settle runs the event
 * loop so rows and editors that follow the score's shape are added or removed.
 */
#include "Models/AppState.h"
#include "Sidebar/GameScoreEditor.h"
#include "Sidebar/InitialGameScoreEditor.h"
#include "Sidebar/PlainButton.h"
#include "Sidebar/PointGameScoreEditor.h"
#include "Sidebar/ScoreBindings.h"
#include "Sidebar/SetScoreEditor.h"
#include "Sidebar/Stepper.h"
#include "SidebarFixtures.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace SidebarFixtures;

namespace {

QString labelText(QWidget* root, const QString& name)
{
    // An empty string when no label has that name, so a missing row fails the comparison instead
    // of crashing.
    auto* label = named<QLabel>(root, name);
    return label ? label->text() : QString();
}

// The label shows a stored value as it is, also out of range; nothing is written but by a
// click, which steps towards the range.
TEST(Stepper, ShowsTheStoredValueAndWritesOnlyOnClick)
{
    // The rows bear out a range of 0 to 99: at 99 up is disabled, 120 shows as is and one down
    // click writes 99, and -3 shows as is and one up click writes 0.
    const struct {
        qint64 stored;
        bool upEnabled, downEnabled;
        std::optional<qint64> afterUp, afterDown;
    } rows[] = {
        { 0, true, false, 1, std::nullopt },
        { 5, true, true, 6, 4 },
        { 99, false, true, std::nullopt, 98 },
        { 120, false, true, std::nullopt, 99 },
        { -3, true, false, 0, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        Owner<qint64> owner { row.stored };
        Stepper stepper(owner.binding());
        stepper.setName(QStringLiteral("Set 1 Team 1"), Language::en);
        stepper.show();
        stepper.refresh();
        EXPECT_EQ(stepper.label()->text(), QString::number(row.stored));
        EXPECT_EQ(stepper.upButton()->isEnabled(), row.upEnabled);
        EXPECT_EQ(stepper.downButton()->isEnabled(), row.downEnabled);
        EXPECT_EQ(stepper.upButton()->accessibleName(), QStringLiteral("Set 1 Team 1 up"));
        EXPECT_EQ(stepper.downButton()->accessibleName(), QStringLiteral("Set 1 Team 1 down"));
        EXPECT_EQ(owner.writes, 0);
        if (row.afterUp) {
            QTest::mouseClick(stepper.upButton(), Qt::LeftButton);
            EXPECT_EQ(owner.value, *row.afterUp);
            EXPECT_EQ(owner.writes, 1);
            // Resetting the owner puts back the stored value and a zero write count, and refresh
            // lets the stepper read it, so the down click starts from the same value.
            owner = { row.stored };
            stepper.refresh();
        }
        if (row.afterDown) {
            QTest::mouseClick(stepper.downButton(), Qt::LeftButton);
            EXPECT_EQ(owner.value, *row.afterDown);
            EXPECT_EQ(owner.writes, 1);
        }
    }
}

struct EditorTest : ::testing::Test {
    std::shared_ptr<CountingSettings> settings = installSettings();
    AppState state;
};

TEST_F(EditorTest, GamePointButtonsWriteOneFieldOnceWithoutRules)
{
    Owner<ScoreState> owner { ScoreState { { { 4, 4, {} } }, { GamePoint::deuce, GamePoint::forty }, 1 } };
    GameScoreEditor editor(owner.binding(), state);
    editor.show();

    for (const int team : { 1, 2 }) {
        QStringList titles;
        // kPoints has six points in order; deuce and forty both carry the title "40".
        for (const GamePoint point : GameScoreEditor::kPoints)
            titles << editor.pointButton(team, point)->text();
        EXPECT_EQ(titles, QStringList({ "0", "15", "30", "40", "40", "Ad" }));
    }
    // Selection by exact value: deuce lights only the second "40", forty only the first.
    const auto checked = [&](int team) {
        std::vector<GamePoint> on;
        for (const GamePoint point : GameScoreEditor::kPoints)
            if (editor.pointButton(team, point)->isChecked())
                on.push_back(point);
        return on;
    };
    EXPECT_EQ(checked(1), std::vector<GamePoint> { GamePoint::deuce });
    EXPECT_EQ(checked(2), std::vector<GamePoint> { GamePoint::forty });

    // Each button writes only its own team's point: no rule turns deuce against advantage into
    // anything else.
    click(&editor, QStringLiteral("Team 2 Ad"));
    EXPECT_EQ(owner.writes, 1);
    EXPECT_EQ(owner.value, (ScoreState { { { 4, 4, {} } }, { GamePoint::deuce, GamePoint::advantage }, 1 }))
        << "deuce and advantage stay as set; sets and serve untouched";
    EXPECT_EQ(checked(2), std::vector<GamePoint> { GamePoint::advantage });

    // Both sides at advantage is accepted, since the buttons apply no tennis rules.
    click(&editor, QStringLiteral("Team 1 Ad"));
    EXPECT_EQ(owner.value.currentGame, (GameScore { GamePoint::advantage, GamePoint::advantage }));

    // The highlighted point and the serving side's button still write, unchanged.
    const ScoreState before = owner.value;
    click(&editor, QStringLiteral("Team 1 Ad"));
    click(&editor, QStringLiteral("Team 1 Serving"));
    // The count goes from 2 to 4: both clicks wrote once each, though neither changed the score.
    EXPECT_EQ(owner.writes, 4);
    EXPECT_EQ(owner.value, before);
}

TEST_F(EditorTest, ServeButtonsAndLanguage)
{
    // Serving team 0 means neither side serves, so both buttons offer "Set Serve".
    Owner<ScoreState> owner { ScoreState { {}, {}, 0 } };
    GameScoreEditor editor(owner.binding(), state);
    editor.show();
    EXPECT_EQ(editor.serveButton(1)->text(), QStringLiteral("Set Serve")) << "neither side serves";
    EXPECT_EQ(editor.serveButton(2)->text(), QStringLiteral("Set Serve"));
    click(&editor, QStringLiteral("Team 2 Set Serve"));
    EXPECT_EQ(owner.value.servingTeam, 2);
    EXPECT_EQ(editor.serveButton(2)->text(), QStringLiteral("Serving"));
    EXPECT_TRUE(editor.serveButton(2)->isChecked());
    EXPECT_FALSE(editor.serveButton(1)->isChecked());

    state.setLanguage(Language::fr);
    // The editor relabels only on refresh, after the language changes.
    editor.refresh();
    const QString team1 = state.t(L10nKey::team1);
    EXPECT_NE(team1, QStringLiteral("Team 1"));
    EXPECT_EQ(editor.serveButton(2)->text(), state.t(L10nKey::serving));
    EXPECT_EQ(editor.serveButton(1)->text(), state.t(L10nKey::setServe));
    EXPECT_NE(editor.findChild<QLabel*>()->text(), QStringLiteral("Game Score"));
    EXPECT_EQ(editor.pointButton(1, GamePoint::advantage)->text(), QStringLiteral("Ad"));
    // Button names follow the translated team name, while the "Ad" title stays as it is.
    EXPECT_NE(named(&editor, team1 + QStringLiteral(" 15")), nullptr);
}

// The set editor through its real steppers, for both kinds of score.
TEST_F(EditorTest, SetRowsFollowTheTiebreakRule)
{
    for (const bool tennis : { true, false }) {
        SCOPED_TRACE(tennis ? "tennis" : "points");
        // The same sets for both kinds; the third set is empty and reads 0-0.
        const auto score = [tennis](std::vector<SetScore> sets) {
            return tennis ? tennisSets(std::move(sets), GamePoint::forty, GamePoint::zero, 2)
                          : pointsScore(std::move(sets), 4, 2, 2);
        };
        Owner<SportScoreState> owner { score({ { 6, 6, {} }, { 2, 3, {} }, {} }) };
        SetScoreEditor editor(owner.binding(), state);
        editor.show();
        EXPECT_EQ(editor.rowCount(), 3);
        EXPECT_EQ(labelText(&editor, QStringLiteral("Set 3 Team 2")), QStringLiteral("0"));
        // At 6-6 the set's tie-break label stays hidden.
        EXPECT_FALSE(shown<QLabel>(&editor, QStringLiteral("Set 1 TB")));

        // Stepping to 7-6 shows the tie-break as (0) without storing one.
        click(&editor, QStringLiteral("Set 1 Team 1 up"));
        EXPECT_EQ(owner.value, score({ { 7, 6, {} }, { 2, 3, {} }, {} })) << "no tie-break stored yet";
        EXPECT_EQ(labelText(&editor, QStringLiteral("Set 1 TB")), QStringLiteral("(0)"));
        click(&editor, QStringLiteral("Set 1 TB up"));
        click(&editor, QStringLiteral("Set 1 TB up"));
        EXPECT_EQ(ScoreBindings::setAt(owner.value, 0), (SetScore { 7, 6, 2 }));
        // Leaving 7-6 for 7-5 drops the stored 2 and hides the label.
        click(&editor, QStringLiteral("Set 1 Team 2 down"));
        EXPECT_EQ(ScoreBindings::setAt(owner.value, 0), (SetScore { 7, 5, std::nullopt }));
        EXPECT_FALSE(shown<QLabel>(&editor, QStringLiteral("Set 1 TB")));
        click(&editor, QStringLiteral("Set 1 Team 2 up"));
        EXPECT_EQ(labelText(&editor, QStringLiteral("Set 1 TB")), QStringLiteral("(0)")) << "the old value is gone";
        // Five clicks, five writes, and each write keeps the score's kind, game and serve.
        EXPECT_EQ(owner.writes, 5);
        EXPECT_EQ(owner.value, score({ { 7, 6, {} }, { 2, 3, {} }, {} })) << "kind, game and serve kept";
    }
}

// Each row reads its own set where the score is kept: showing and refreshing a long score
// never copies it whole; a click copies it once, to write it back changed.
TEST_F(EditorTest, SetRowsReadTheirOwnSet)
{
    std::vector<SetScore> sets;
    // Team 1 counts run 0 to 7 against 6. Set 100 is index 99, which gives 99 mod 8 = 3, and set
    // 96 is index 95, which gives 7, so that row is 7-6.
    for (qint64 i = 0; i < 100; ++i)
        sets.push_back({ i % 8, 6, std::nullopt });
    Owner<SportScoreState> owner { tennisSets(sets) };
    SetScoreEditor editor(owner.binding(), state);
    editor.show();
    editor.refresh();
    ASSERT_EQ(editor.rowCount(), 100);
    EXPECT_EQ(labelText(&editor, QStringLiteral("Set 100 Team 1")), QStringLiteral("3"));
    EXPECT_TRUE(shown<QLabel>(&editor, QStringLiteral("Set 96 TB"))) << "7-6 qualifies";
    // Owner counts whole-score copies; zero after showing and refreshing means each row reads its
    // set in place.
    EXPECT_EQ(owner.copies, 0);

    click(&editor, QStringLiteral("Set 100 Team 1 up"));
    EXPECT_EQ(owner.writes, 1);
    EXPECT_EQ(owner.copies, 1) << "the write alone takes the whole score";
    EXPECT_EQ(ScoreBindings::setAt(owner.value, 99), (SetScore { 4, 6, std::nullopt }));
    EXPECT_EQ(labelText(&editor, QStringLiteral("Set 100 Team 1")), QStringLiteral("4"));
}

// Rows follow the number of sets on the next turn of the event loop; a row left over until
// then writes nothing.
TEST_F(EditorTest, SetRowsFollowTheNumberOfSets)
{
    Owner<SportScoreState> owner { tennisSets({}) };
    SetScoreEditor editor(owner.binding(), state);
    editor.show();
    EXPECT_EQ(editor.rowCount(), 0) << "the heading alone";

    // The score changes kind and gains two sets; refresh alone is not enough, and the rows appear
    // once settle has run the event loop.
    owner.value = pointsScore({ { 25, 24, 3 }, { 1, 0, {} } });
    editor.refresh();
    settle();
    EXPECT_EQ(editor.rowCount(), 2);
    EXPECT_EQ(labelText(&editor, QStringLiteral("Set 1 TB")), QStringLiteral("(3)")) << "a point-count set too";
    QStringList titles;
    for (const QLabel* label : editor.findChildren<QLabel*>())
        if (label->isVisibleTo(&editor) && label->text().startsWith(QStringLiteral("Set ")))
            titles << label->text();
    EXPECT_EQ(titles, QStringList({ "Set 1", "Set 2" }));

    // Row 2's stepper is kept, then the score shrinks to one set. Until the loop turns the row
    // still exists, and its click must write nothing.
    Stepper* second = named<Stepper>(&editor, QStringLiteral("Set 2 Team 1"));
    ASSERT_NE(second, nullptr);
    owner.value = pointsScore({ { 25, 24, 3 } });
    editor.refresh();
    QTest::mouseClick(second->upButton(), Qt::LeftButton);
    EXPECT_EQ(owner.writes, 0);
    settle();
    EXPECT_EQ(editor.rowCount(), 1);
}

// A heading in capitals keeps the marks above them: at the caption's size the hinted face
// drew the German "SÄTZE" as "SATZE". Probed on the drawn heading: some ink of the Ä stands
// above the tops of the capitals beside it.
TEST_F(EditorTest, CapitalHeadingsKeepTheMarksAboveThem)
{
    // German headings are in capitals, so this one must show the dots of its Ä above the
    // neighbouring letters.
    state.setLanguage(Language::de);
    Owner<SportScoreState> owner { tennisSets({ { 6, 4, {} } }) };
    SetScoreEditor editor(owner.binding(), state);
    editor.show();
    QLabel* heading = nullptr;
    for (QLabel* label : editor.findChildren<QLabel*>())
        if (label->text() == QString::fromUtf8("Sätze"))
            heading = label;
    ASSERT_NE(heading, nullptr);

    // The text alone, on black.
    QImage image(heading->size(), QImage::Format_ARGB32_Premultiplied);
    // On black, any pixel with grey above 24 counts as ink from the text.
    image.fill(Qt::black);
    heading->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto inked = [&image](int x, int y) { return qGray(image.pixel(x, y)) > 24; };
    // The topmost inked row of each column; none in an empty column.
    std::vector<int> tops(std::size_t(image.width()), image.height());
    // Scanning each column from the bottom up, the last inked row it meets is the topmost.
    for (int x = 0; x < image.width(); ++x)
        for (int y = image.height() - 1; y >= 0; --y)
            if (inked(x, y))
                tops[std::size_t(x)] = y;

    const QFontMetricsF metrics(heading->font());
    const int left = heading->contentsRect().left();
    // The Ä's columns lie between the advance of "S" and of "SÄ" from the content's left edge;
    // floor and ceil widen them to whole pixels.
    const int aStart = left + int(std::floor(metrics.horizontalAdvance(QStringLiteral("S"))));
    const int aEnd = left + int(std::ceil(metrics.horizontalAdvance(QString::fromUtf8("SÄ"))));
    int capitalsTop = image.height();
    int aTop = image.height();
    for (int x = 0; x < image.width(); ++x) {
        int& top = x >= aStart && x < aEnd ? aTop : capitalsTop;
        top = std::min(top, tops[std::size_t(x)]);
    }
    // Without any ink the next comparison would prove nothing.
    ASSERT_LT(capitalsTop, image.height()) << "the heading is drawn";
    EXPECT_LT(aTop, capitalsTop) << "the dots of the Ä are drawn above the capitals";
}

TEST_F(EditorTest, PointGameStepsAndServes)
{
    // Team 1 at 98 and team 2 at 1, so one step each reaches the 99 and 0 limits.
    Owner<PointScoreState> owner { PointScoreState { { { 3, 1, {} } }, { 98, 1 }, 2 } };
    PointGameScoreEditor editor(owner.binding(), state);
    editor.show();
    click(&editor, QStringLiteral("Team 1 up"));
    EXPECT_FALSE(editor.pointStepper(1)->upButton()->isEnabled()) << "stops at 99";
    click(&editor, QStringLiteral("Team 2 down"));
    EXPECT_FALSE(editor.pointStepper(2)->downButton()->isEnabled()) << "stops at 0";
    EXPECT_EQ(owner.value, (PointScoreState { { { 3, 1, {} } }, { 99, 0 }, 2 }));
    EXPECT_TRUE(editor.serveButton(2)->isChecked());
    click(&editor, QStringLiteral("Serving Team 1"));
    EXPECT_EQ(owner.value.servingTeam, 1);
    EXPECT_TRUE(editor.serveButton(1)->isChecked());
    // Two steps and one serve change, each one write.
    EXPECT_EQ(owner.writes, 3);
}

// The game editor suits the score's kind; when the kind changes under it, the shown editor
// drops its writes until the other one replaces it.
TEST_F(EditorTest, GameEditorFollowsTheKind)
{
    Owner<SportScoreState> owner { pointsScore({}, 5, 5) };
    InitialGameScoreEditor editor(owner.binding(), state);
    editor.show();
    ASSERT_NE(editor.pointEditor(), nullptr);
    EXPECT_EQ(editor.tennisEditor(), nullptr);

    // The score turns tennis under the point editor; until the loop turns, that editor stays shown
    // and its binding drops the click.
    owner.value = tennisSets({}, GamePoint::thirty);
    editor.refresh();
    click(&editor, QStringLiteral("Team 1 up"));
    EXPECT_EQ(owner.writes, 0);
    EXPECT_EQ(owner.value, tennisSets({}, GamePoint::thirty));
    settle();
    // After settle the tennis editor has replaced it and shows team 1 at thirty.
    ASSERT_NE(editor.tennisEditor(), nullptr);
    EXPECT_EQ(editor.pointEditor(), nullptr);
    EXPECT_TRUE(editor.tennisEditor()->pointButton(1, GamePoint::thirty)->isChecked());
    // The new editor writes to the tennis score, here team 2 to forty.
    click(&editor, QStringLiteral("Team 2 40"));
    EXPECT_EQ(owner.value, tennisSets({}, GamePoint::thirty, GamePoint::forty));
}

} // namespace
