/*
 * Checks the widget-backed dialogs against real Qt dialogs. Each test queues `whenShown` before
 * the blocking call, so that its zero-delay timer fires inside the dialog's own modal loop, finds
 * the visible dialog among the top-level widgets and answers it. The save test covers a typed name
 * without an extension and then a cancelled panel. The alert test runs once per alert style.
 */
#include "App/WidgetDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs `act` on the modal dialog once it is up.
template <typename Dialog, typename Act> void whenShown(Act act)
{
    // The timer can only fire once the modal loop is running, so this must be queued before the
    // call that opens the dialog. If no visible dialog of the type is found, `act` never runs.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(w); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
    });
}

// A name typed without an extension gets the panel's default suffix.
TEST(WidgetDialogs, SavePanelAddsTheDefaultSuffix)
{
    QTemporaryDir folder;
    WidgetDialogs dialogs;
    Dialogs::FilePanel panel { QStringLiteral("Save Tallyvantage Project"),
        { QStringLiteral("Tallyvantage Project (*.tvp)") }, QStringLiteral("tvp"), QStringLiteral("project.tvp") };
    whenShown<QFileDialog>([&folder](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Tallyvantage Project"));
        dialog.setDirectory(folder.path());
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("match"));
        // The call goes through `QDialog`, where `accept` is public; it still dispatches virtually
        // to the file dialog's own `accept`.
        static_cast<QDialog&>(dialog).accept();
    });
    // The typed "match" in `folder` gets the panel's default suffix "tvp", giving "match.tvp".
    EXPECT_EQ(dialogs.saveFile(panel), folder.filePath(QStringLiteral("match.tvp")));

    whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // A cancelled panel yields `nullopt`, not an empty path.
    EXPECT_EQ(dialogs.saveFile(panel), std::nullopt);
}

TEST(WidgetDialogs, AlertHasTitleMessageAndOneOK)
{
    const struct {
        Dialogs::AlertStyle style;
        QMessageBox::Icon icon;
    } rows[] = { { Dialogs::AlertStyle::critical, QMessageBox::Critical },
        { Dialogs::AlertStyle::warning, QMessageBox::Warning } };
    for (const auto& row : rows) {
        bool seen = false;
        // `seen` proves that the box appeared, since the callback never runs without it.
        whenShown<QMessageBox>([&seen, &row](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.icon(), row.icon);
            EXPECT_EQ(box.text(), QStringLiteral("Could not open project"));
            EXPECT_EQ(box.informativeText(), QStringLiteral("Not a project."));
            ASSERT_EQ(box.buttons().size(), 1);
            EXPECT_EQ(box.buttons()[0]->text(), QStringLiteral("OK"));
            // Clicking the only button closes the box, so `alert` returns.
            box.buttons()[0]->click();
        });
        WidgetDialogs().alert(row.style, QStringLiteral("Could not open project"), QStringLiteral("Not a project."));
        EXPECT_TRUE(seen);
    }
}

} // namespace
