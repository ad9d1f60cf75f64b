#include "Platform/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// Scripted answers are used in order and every question is recorded; with no answer left a
// panel or confirmation is cancelled.
TEST(ScriptedDialogs, AnswersFromTheScriptAndRecordsEachQuestion)
{
    ScriptedDialogs dialogs;
    dialogs.panelAnswers = { QStringLiteral("/tmp/a.tvp") };
    dialogs.confirmAnswers = { true, false };

    Dialogs::FilePanel panel;
    panel.title = QStringLiteral("Open Tallyvantage Project");
    panel.startFolder = QStringLiteral("/tmp");
    EXPECT_EQ(dialogs.openFile(panel), QStringLiteral("/tmp/a.tvp"));
    EXPECT_EQ(dialogs.saveFile(panel), std::nullopt);

    const Dialogs::Confirmation question { QStringLiteral("Start over?"), QStringLiteral("All data will be erased."),
        QStringLiteral("Start over") };
    EXPECT_TRUE(dialogs.confirm(question));
    EXPECT_FALSE(dialogs.confirm(question));
    EXPECT_FALSE(dialogs.confirm(question));

    ASSERT_EQ(dialogs.panels.size(), 2u);
    EXPECT_EQ(dialogs.panels[0].kind, ScriptedDialogs::PanelKind::open);
    EXPECT_EQ(dialogs.panels[1].kind, ScriptedDialogs::PanelKind::save);
    EXPECT_EQ(dialogs.panels[0].panel, panel);
    EXPECT_EQ(dialogs.confirmations, std::vector<Dialogs::Confirmation>(3, question));
    EXPECT_TRUE(dialogs.alerts.empty());
}

// Without an installed implementation, a program without a window cancels.
TEST(ScriptedDialogs, TheProcessWideDefaultCancels)
{
    Dialogs::install(nullptr);
    EXPECT_EQ(Dialogs::shared().openFile({}), std::nullopt);
    EXPECT_FALSE(Dialogs::shared().confirm({ QStringLiteral("Start over?"), {}, QStringLiteral("Start over") }));
}

} // namespace
