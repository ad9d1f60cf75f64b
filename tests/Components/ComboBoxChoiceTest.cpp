#include "Components/ComboBoxChoice.h"

#include "AccessibleItems.h"
#include "EventLoop.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A box of three items, "A" "B" "C", shown at "A", that takes assistive choices.
class Box {
public:
    Box()
    {
        box.addItems({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
        ComboBoxChoice::acceptFromAssistiveTools(&box);
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box, kHangMs));
    }

    // The item's first action (Toggle), as an assistive tool invokes it.
    void actOn(int row)
    {
        QAccessibleTableInterface* table = accessibleItems(box);
        ASSERT_NE(table, nullptr);
        QAccessibleInterface* item = table->cellAt(row, 0);
        ASSERT_NE(item, nullptr);
        QAccessibleActionInterface* actions = item->actionInterface();
        ASSERT_TRUE(actions && !actions->actionNames().isEmpty());
        actions->doAction(actions->actionNames().constFirst());
        settle();
    }

    void selectRow(int row)
    {
        QAccessibleTableInterface* table = accessibleItems(box);
        ASSERT_NE(table, nullptr);
        table->selectRow(row);
    }

    void clickInOpenList(int row)
    {
        box.showPopup();
        QAbstractItemView* view = box.view();
        const QRect item = view->visualRect(view->model()->index(row, 0)).intersected(view->viewport()->rect());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        settle();
        EXPECT_EQ(box.currentIndex(), row) << "the click did not choose the item";
    }

    QComboBox box;
};

struct Case {
    const char* name;
    std::function<void(Box&)> steps;
    int shown;
    QList<int> activated;
};

const Case kCases[] = {
    { "an item's action chooses it", [](Box& b) { b.actOn(2); }, 2, { 2 } },
    { "the row selection chooses it", [](Box& b) { b.selectRow(1); }, 1, { 1 } },
    { "the current item chosen again is activated, as a click on it is", [](Box& b) { b.actOn(0); }, 0, { 0 } },
    { "a second choice after a first",
        [](Box& b) {
            b.actOn(2);
            b.actOn(1);
        },
        1, { 2, 1 } },
    // The click leaves "B" selected in the list; the box is then set back without a signal,
    // as a screen that shows its model does; "B" chosen again must not be a toggle that
    // unselects it.
    { "an item the last click chose, after the box was set back",
        [](Box& b) {
            b.clickInOpenList(1);
            {
                const QSignalBlocker quiet(&b.box);
                b.box.setCurrentIndex(0);
            }
            b.actOn(1);
        },
        1, { 1, 1 } },
    // Keys move the open list's cursor, which selects as it goes: only Return chooses.
    { "moving through the open list chooses nothing",
        [](Box& b) {
            b.box.showPopup();
            QTest::keyClick(b.box.view(), Qt::Key_Down);
            QTest::keyClick(b.box.view(), Qt::Key_Down);
            settle();
            EXPECT_TRUE(b.box.view()->isVisible());
            b.box.hidePopup();
        },
        0, {} },
    { "an action while the list is open closes it",
        [](Box& b) {
            b.box.showPopup();
            b.actOn(2);
            EXPECT_FALSE(b.box.view()->isVisible());
        },
        2, { 2 } },
};

TEST(ComboBoxChoice, AssistiveChoicesActAsClicks)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Box b;
        QList<int> activated;
        QObject::connect(&b.box, &QComboBox::activated, [&activated](int row) { activated << row; });
        c.steps(b);
        EXPECT_EQ(b.box.currentIndex(), c.shown);
        EXPECT_EQ(activated, c.activated);
    }
}

} // namespace
