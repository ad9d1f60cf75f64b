/*
 * Tests the help sheet as the user sees it. Its labels, in widget order, must be each language's
 * L10n texts in a fixed order, with one CSV sample block that is the same in every language. The
 * download callback passed to HelpView runs on a click or a key press without closing the sheet,
 * and the header's close button hides the sheet without calling it. The sheet keeps a fixed size,
 * and only the area beneath its header scrolls.
 */
#include "Help/HelpView.h"

#include "Components/SheetHeader.h"
#include "EventLoop.h"
#include "KeyPress.h"
#include "Utils/L10n.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Texts come in the order findChildren returns the labels, and the expected lists below must match
// that order exactly.
QStringList labelTexts(const QWidget& root)
{
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// Compared verbatim with a label's text, so the header row and the data rows must stay exactly as
// written here.
const QString kSampleBlock = QStringLiteral("startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2,...\n"
                                            "0,Start,1,0,0,0,0,0,0,0,0\n"
                                            "15,Game Halvecki,1,0,0,1,0,0,0,0,0\n"
                                            "30,Break,2,0,0,2,1,0,0,0,0\n"
                                            "45,Second set,1,15,0,6,3,0,0,0,0\n"
                                            "60,Match point,1,40,0,6,3,5,4,0,0");

// Every text of the sheet comes from the table in its language, in order, except the
// sample block, which is the same in all of them.
TEST(HelpView, ShowsTheLanguagesTextsAndOneSampleBlock)
{
    // Pinning the UTF-8 byte count makes any change to the block, even in whitespace, fail here
    // first with a clear number.
    EXPECT_EQ(kSampleBlock.toUtf8().size(), 224);
    // Keys in the order their labels come before the sample block; the tips texts follow it.
    const L10nKey order[] = { L10nKey::helpTitle, L10nKey::helpIntro, L10nKey::helpStep0, L10nKey::helpStep0Detail,
        L10nKey::helpStep1, L10nKey::helpStep1Detail, L10nKey::helpStep2, L10nKey::helpStep2Detail, L10nKey::helpStep3,
        L10nKey::helpStep3Detail, L10nKey::helpStep4, L10nKey::helpStep4Detail, L10nKey::helpCSVSection,
        L10nKey::helpCSVDetail };
    // Each language is traced by its raw name, so a failure says which table went wrong.
    for (const auto& [language, raw] : allCasesTable<Language>()) {
        SCOPED_TRACE(raw);
        HelpView sheet(language, [] {});
        QStringList expected;
        for (const L10nKey key : order)
            expected << L10n::t(language, key);
        expected << kSampleBlock << L10n::t(language, L10nKey::helpTipsSection)
                 << L10n::t(language, L10nKey::helpTipsDetail);
        EXPECT_EQ(labelTexts(sheet), expected);
        EXPECT_EQ(sheet.downloadButton()->text(), L10n::t(language, L10nKey::downloadSampleCSV));
    }
    // Index 0 is helpTitle and index 2 is helpStep0, which French shows as step 1.
    HelpView french(Language::fr, [] {});
    EXPECT_EQ(labelTexts(french).value(0), QStringLiteral("Aide Tallyvantage"));
    EXPECT_EQ(labelTexts(french).value(2), QStringLiteral("Étape 1 — Choisir un sport"));
}

TEST(HelpView, DownloadKeepsTheSheetOpenAndCloseDoesNotDownload)
{
    int downloads = 0;
    HelpView sheet(Language::en, [&downloads] { ++downloads; });
    sheet.show();
    QTest::mouseClick(sheet.downloadButton(), Qt::LeftButton);
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(sheet.isVisible());
    // The close button is the SheetHeader's, and clicking it must hide the sheet and leave the
    // download count at 1.
    QTest::mouseClick(sheet.findChild<SheetHeader*>()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(downloads, 1);
}

// Return and the keypad's Enter press the focused button, as Space does: Download keeps the
// sheet open, the close button closes it.
TEST(HelpView, ReturnAndEnterPressTheFocusedButton)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        int downloads = 0;
        HelpView sheet(Language::en, [&downloads] { ++downloads; });
        sheet.show();
        sheet.activateWindow();
        // Key events only reach the focused button once the window is active; kHangMs bounds the
        // wait so a hang fails instead of blocking.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, kHangMs));
        sheet.downloadButton()->setFocus();
        ASSERT_TRUE(sheet.downloadButton()->hasFocus());
        // The same key must press Download, keeping the sheet open, and then close it through the
        // focused close button.
        pressKey(sheet.downloadButton(), key);
        EXPECT_EQ(downloads, 1);
        EXPECT_TRUE(sheet.isVisible());
        QWidget* close = sheet.findChild<SheetHeader*>()->closeButton();
        close->setFocus();
        ASSERT_TRUE(close->hasFocus());
        pressKey(close, key);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(downloads, 1);
    }
}

// A fixed 560 x 600 sheet: the content scrolls under the title row, which stays put.
TEST(HelpView, FixedSizeWithScrollingContent)
{
    HelpView sheet(Language::de, [] {});
    sheet.show();
    EXPECT_EQ(sheet.size(), QSize(560, 600));
    // Equal minimum and maximum sizes mean the user cannot resize the sheet.
    EXPECT_EQ(sheet.minimumSize(), sheet.maximumSize());
    QScrollBar* bar = sheet.scrollArea()->verticalScrollBar();
    // The German texts must overflow 600 pixels; with no scroll range, the header check below
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    auto* header = sheet.findChild<SheetHeader*>();
    // The header's place in the sheet is taken before scrolling to the end and must be unchanged
    // after it.
    const QPoint before = header->mapTo(&sheet, QPoint());
    bar->setValue(bar->maximum());
    EXPECT_EQ(header->mapTo(&sheet, QPoint()), before);
    EXPECT_TRUE(header->isVisible());
}

} // namespace
