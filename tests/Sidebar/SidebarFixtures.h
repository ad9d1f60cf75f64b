#pragma once

#include "EventLoop.h"
#include "Models/StateFixtures.h"
#include "Sidebar/Binding.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Shared by the sidebar's widget tests: waiting for queued rebuilds, and finding controls by
// the names they give assistive technology.
namespace SidebarFixtures {

using namespace StateFixtures;

// A value owned by the test, with its writes and its copies of the whole value counted. Like
// the state, it also shows the value where it keeps it.
template <typename T> struct Owner {
    T value;
    int writes = 0;
    int copies = 0;

    Binding<T> binding()
    {
        return { [this] {
                    ++copies;
                    return value;
                },
            [this](const T& v) {
                value = v;
                ++writes;
            },
            [this] { return &value; } };
    }
};

// The one shown control under `root` named `name`; fails the test when there is not
// exactly one.
template <typename T = QAbstractButton> T* named(QWidget* root, const QString& name)
{
    T* found = nullptr;
    int count = 0;
    for (T* widget : root->findChildren<T*>())
        if (widget->accessibleName() == name && widget->isVisibleTo(root)) {
            found = widget;
            ++count;
        }
    EXPECT_EQ(count, 1) << "controls named \"" << name.toStdString() << "\"";
    return count == 1 ? found : nullptr;
}

// Whether a control named `name` is shown under `root`.
template <typename T = QAbstractButton> bool shown(QWidget* root, const QString& name)
{
    for (T* widget : root->findChildren<T*>())
        if (widget->accessibleName() == name && widget->isVisibleTo(root))
            return true;
    return false;
}

inline void click(QWidget* root, const QString& name)
{
    QAbstractButton* button = named(root, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

inline SportScoreState pointsScore(
    std::vector<SetScore> sets, qint64 points1 = 0, qint64 points2 = 0, qint64 serving = 1)
{
    return PointScoreState { std::move(sets), { points1, points2 }, serving };
}

inline SportScoreState tennisSets(
    std::vector<SetScore> sets, GamePoint p1 = GamePoint::zero, GamePoint p2 = GamePoint::zero, qint64 serving = 1)
{
    return ScoreState { std::move(sets), { p1, p2 }, serving };
}

} // namespace SidebarFixtures
