/*
 * Checks the preferences sheet against a MemorySettings store installed for the whole process: the
 * crash-reporting checkbox reads and writes one key, the sheet has a fixed size and English texts,
 * the checkbox's indicator has a visible outline, and Return or Enter on the focused close button
 * hides the sheet. SetUp installs the fixture's own store before any sheet is built, so every
 * PreferencesView in a test reads and writes that store. TearDown puts back an empty store, so a
 * value a test leaves behind never reaches the next one.
 */
#include "Preferences/PreferencesView.h"

#include "Components/SheetHeader.h"
#include "EventLoop.h"
#include "KeyPress.h"
#include "Platform/MemorySettings.h"
#include "Platform/Settings.h"
#include "Utils/DesignTokens.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The one key the checkbox is bound to; the tests set, remove and read it directly to see what the
// sheet wrote.
const QString kKey = QStringLiteral("crashReportingEnabled");

class PreferencesViewTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::install(settings); }
    // A fresh empty store rather than the fixture's, so the key a test set is gone before the next
    // test installs its own.
    void TearDown() override { Settings::install(std::make_shared<MemorySettings>()); }

    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
};

// The checkbox shows the stored answer (unchecked while none was given) and writes each
// change at once; closing keeps the value as last set, and the next sheet shows it.
TEST_F(PreferencesViewTest, CheckboxIsBoundToTheStoredConsent)
{
    // Each row pairs what the store holds (nullopt meaning the key is removed) with the checkbox
    // state a newly built sheet must show.
    const struct {
        std::optional<bool> stored;
        bool shown;
    } rows[] = { { std::nullopt, false }, { true, true }, { false, false } };
    for (const auto& row : rows) {
        // Removing the key, rather than writing false, is what tests the case where no answer was
        // ever given.
        if (row.stored)
            settings->setValue(kKey, *row.stored);
        else
            settings->remove(kKey);
        // A new sheet for each row, so the checkbox state comes from the stored value and not from
        // an earlier row's sheet.
        PreferencesView sheet;
        EXPECT_EQ(sheet.crashReportingCheckBox()->isChecked(), row.shown);
    }

    // Starting with no answer, the first click turns an unchecked box checked and must write true
    // at once.
    settings->remove(kKey);
    {
        PreferencesView sheet;
        sheet.show();
        QTest::mouseClick(sheet.crashReportingCheckBox(), Qt::LeftButton);
        EXPECT_EQ(settings->value(kKey), QVariant(true));
        QTest::mouseClick(sheet.crashReportingCheckBox(), Qt::LeftButton);
        EXPECT_EQ(settings->value(kKey), QVariant(false));
        // The third click stores true again; after the close button hides the sheet the store
        // still holds true, so closing keeps the last value and does not revert it.
        QTest::mouseClick(sheet.crashReportingCheckBox(), Qt::LeftButton);
        QTest::mouseClick(sheet.findChild<SheetHeader*>()->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet.isVisible());
    }
    EXPECT_EQ(settings->value(kKey), QVariant(true));
    // A sheet built after the first one is gone reads the stored true back.
    PreferencesView reopened;
    EXPECT_TRUE(reopened.crashReportingCheckBox()->isChecked());
}

TEST_F(PreferencesViewTest, FixedSizeAndEnglishTexts)
{
    PreferencesView sheet;
    sheet.show();
    EXPECT_EQ(sheet.size(), QSize(420, 160));
    // Equal minimum and maximum sizes mean the sheet cannot be resized away from 420 by 160.
    EXPECT_EQ(sheet.minimumSize(), sheet.maximumSize());
    QStringList texts;
    // The title and the note are found by their text among all labels, since the test has no names
    // to look them up by.
    for (const QLabel* label : sheet.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Preferences")));
    EXPECT_TRUE(texts.contains(QStringLiteral("No personal data is included. Helps improve Tallyvantage.")));
    EXPECT_EQ(sheet.crashReportingCheckBox()->text(), QStringLiteral("Send anonymous crash reports"));
}

// The box of the checkbox is outlined in the secondary text colour, which stands out from
// the dark sheet (the style's own frame is a shade of the sheet's colour).
TEST_F(PreferencesViewTest, CheckboxHasAVisibleBorder)
{
    PreferencesView sheet;
    sheet.show();
    QCheckBox* box = sheet.crashReportingCheckBox();
    for (const bool checked : { false, true }) {
        box->setChecked(checked);
        // Checked in both states, because the style may draw the indicator's frame differently
        // once the box is ticked.
        const QImage image = box->grab().toImage();
        QStyleOptionButton option;
        option.initFrom(box);
        // The indicator rectangle comes from the widget's own style with an option built from the
        // box, so it matches where the grabbed image drew it.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // Left, top and right midpoints of the indicator must all be exactly the secondary text
        // colour, so a frame blended towards the sheet colour fails.
        for (const QPoint edge : { QPoint(indicator.left(), indicator.center().y()),
                 QPoint(indicator.center().x(), indicator.top()), QPoint(indicator.right(), indicator.center().y()) })
            EXPECT_EQ(image.pixelColor(edge), DS::textSecondary) << checked << " " << edge.x() << ", " << edge.y();
    }
}

// Return and the keypad's Enter press the focused close button, as Space does.
TEST_F(PreferencesViewTest, ReturnAndEnterPressTheFocusedCloseButton)
{
    // A fresh sheet per key, because the first press hides the sheet it was sent to.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        PreferencesView sheet;
        sheet.show();
        sheet.activateWindow();
        // The window must be active before focus can land on the close button; asserting stops the
        // test instead of sending the key to a widget without focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, kHangMs));
        QWidget* close = sheet.findChild<SheetHeader*>()->closeButton();
        close->setFocus();
        ASSERT_TRUE(close->hasFocus());
        pressKey(close, key);
        EXPECT_FALSE(sheet.isVisible());
    }
}

} // namespace
