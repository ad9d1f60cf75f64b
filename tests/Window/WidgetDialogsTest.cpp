/*
 * Tests WidgetDialogs by opening its real modal dialogs and answering them from a zero-delay timer
 * queued just before each blocking call. The tests cover the save panel's suffix, alerts, and
 * confirmations answered by button or key. They also check each dialog's parent and modality, and
 * the folder each file panel opens in.
 */
#include "Window/WidgetDialogs.h"

#include "KeyPress.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the modal dialog once it is up.
template <typename Dialog, typename Act> void whenShown(Act act)
{
    // The timer fires only once the dialog call's own event loop runs, so whenShown must come
    // before that call. The act is copied into the timer, but references it captured must outlive
    // the dialog call.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(w); dialog && dialog->isVisible()) {
                // Only the first visible dialog of the requested type is answered. If none is up
                // when the timer fires, act never runs, which is why the tests check a seen flag.
                act(*dialog);
                return;
            }
    });
}

// Focuses the box's destructive button and presses `key` on it (Enter from the keypad).
void pressFocused(QMessageBox& box, Qt::Key key)
{
    // Every destructive button gets the focus and the key in turn; the confirmation box has
    // exactly one.
    for (QAbstractButton* button : box.buttons())
        if (box.buttonRole(button) == QMessageBox::DestructiveRole) {
            button->setFocus();
            pressKey(button, key);
        }
    // Clicking the default button, which is Cancel, closes the box so the blocking confirm call
    // returns and the test goes on. confirm then yields false, so the row also fails its expected
    // true.
    if (box.isVisible()) {
        ADD_FAILURE() << "the key left the question open";
        box.defaultButton()->click();
    }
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
        // With no extension typed, the accepted name must gain the panel's suffix: "match" becomes
        // match.tvp in the chosen folder.
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("match"));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(dialogs.saveFile(panel), folder.filePath(QStringLiteral("match.tvp")));

    whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // A rejected panel gives std::nullopt, not an empty path.
    EXPECT_EQ(dialogs.saveFile(panel), std::nullopt);
}

TEST(WidgetDialogs, AlertHasTitleMessageAndOneOK)
{
    // Each alert style must show its own message-box icon.
    const struct {
        Dialogs::AlertStyle style;
        QMessageBox::Icon icon;
    } rows[] = { { Dialogs::AlertStyle::critical, QMessageBox::Critical },
        { Dialogs::AlertStyle::warning, QMessageBox::Warning } };
    for (const auto& row : rows) {
        bool seen = false;
        whenShown<QMessageBox>([&seen, &row](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.icon(), row.icon);
            EXPECT_EQ(box.text(), QStringLiteral("Could not open project"));
            EXPECT_EQ(box.informativeText(), QStringLiteral("Not a project."));
            ASSERT_EQ(box.buttons().size(), 1);
            EXPECT_EQ(box.buttons()[0]->text(), QStringLiteral("OK"));
            box.buttons()[0]->click();
        });
        WidgetDialogs().alert(row.style, QStringLiteral("Could not open project"), QStringLiteral("Not a project."));
        EXPECT_TRUE(seen);
    }
    // Return and the keypad's Enter press OK.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        whenShown<QMessageBox>([key](QMessageBox& box) {
            pressKey(&box, key);
            // If the key left the alert open, clicking its only button still lets the blocking
            // alert call return.
            if (box.isVisible()) {
                ADD_FAILURE() << "the key left the alert open";
                box.buttons()[0]->click();
            }
        });
        WidgetDialogs().alert(Dialogs::AlertStyle::warning, QStringLiteral("Title"), QStringLiteral("Message"));
    }
}

// The question before an action that cannot be undone: Cancel is the default and Escape.
TEST(WidgetDialogs, ConfirmationGoesAheadOnlyOnTheDestructiveButton)
{
    // Non-default texts show that the box uses the given title, message and button texts as they
    // are.
    const Dialogs::Confirmation question { QStringLiteral("Recommencer depuis le début ?"),
        QStringLiteral("Toutes les données seront effacées."), QStringLiteral("Recommencer"),
        QStringLiteral("Annuler") };
    // Each row is one way of answering the box, paired with what confirm must return for it.
    // Return or Enter sent to the box itself must act like Cancel, because Cancel is the default
    // button.
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool confirmed;
    } rows[] = {
        { "destructive button",
            [](QMessageBox& box) {
                for (QAbstractButton* button : box.buttons())
                    if (box.buttonRole(button) == QMessageBox::DestructiveRole)
                        button->click();
            },
            true },
        { "cancel button", [](QMessageBox& box) { box.defaultButton()->click(); }, false },
        { "Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false },
        { "Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false },
        { "Enter", [](QMessageBox& box) { pressKey(&box, Qt::Key_Enter); }, false },
        // As Space does, Return and Enter press the button that has the focus.
        { "Return on the focused destructive button", [](QMessageBox& box) { pressFocused(box, Qt::Key_Return); },
            true },
        { "Enter on the focused destructive button", [](QMessageBox& box) { pressFocused(box, Qt::Key_Enter); }, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool seen = false;
        // Capturing by reference is sound here because confirm blocks until the box is answered,
        // so row, seen and question outlive the lambda's run.
        whenShown<QMessageBox>([&](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.text(), question.title);
            EXPECT_EQ(box.informativeText(), question.message);
            ASSERT_EQ(box.buttons().size(), 2);
            QAbstractButton* destructive = nullptr;
            for (QAbstractButton* button : box.buttons())
                if (box.buttonRole(button) == QMessageBox::DestructiveRole)
                    destructive = button;
            ASSERT_NE(destructive, nullptr);
            EXPECT_EQ(destructive->text(), QStringLiteral("Recommencer"));
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Annuler"));
            // Escape and the default button must be the same Cancel, so every answer except the
            // destructive one declines.
            EXPECT_EQ(box.escapeButton(), box.defaultButton());
            row.answer(box);
        });
        EXPECT_EQ(WidgetDialogs().confirm(question), row.confirmed);
        EXPECT_TRUE(seen);
    }
    // Without a cancel text the button says "Cancel".
    EXPECT_EQ(Dialogs::Confirmation().cancelButton, QStringLiteral("Cancel"));
}

// Every panel and message box belongs to the window the dialogs were given and is modal
// over it alone.
TEST(WidgetDialogs, DialogsBelongToTheirWindow)
{
    QWidget window;
    window.resize(400, 300);
    // The window is shown so that it can own window-modal dialogs.
    window.show();
    WidgetDialogs dialogs(&window);
    const auto expectOwned = [&window](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &window);
        // WindowModal blocks input to the owning window alone, not to the whole application.
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    };

    whenShown<QMessageBox>([&](QMessageBox& box) {
        expectOwned(box);
        box.buttons()[0]->click();
    });
    dialogs.alert(Dialogs::AlertStyle::warning, QStringLiteral("Title"), QStringLiteral("Message"));

    whenShown<QMessageBox>([&](QMessageBox& box) {
        expectOwned(box);
        box.defaultButton()->click();
    });
    dialogs.confirm(
        { QStringLiteral("Start over?"), QStringLiteral("All data will be erased."), QStringLiteral("Start over") });

    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        expectOwned(dialog);
        dialog.reject();
    });
    // An empty panel is enough here, since only the dialog's owner and modality are checked before
    // it is rejected.
    dialogs.openFile({});
}

// Panels open in the folder they are given, else in the home folder, never in the folder
// the program was started from.
TEST(WidgetDialogs, PanelsStartInTheirStartFolderElseAtHome)
{
    QTemporaryDir start;
    QTemporaryDir working;
    const QString previous = QDir::currentPath();
    // The current folder is moved to a fresh folder that is neither the start folder nor home, so
    // a panel that fell back to the current folder would fail both checks.
    QDir::setCurrent(working.path());
    for (const auto kind : { WidgetDialogs::PanelKind::open, WidgetDialogs::PanelKind::save }) {
        Dialogs::FilePanel panel;
        panel.startFolder = start.path();
        // The panel is built without being shown and with no parent, for both kinds, so only its
        // starting directory is compared.
        EXPECT_EQ(WidgetDialogs::makePanel(kind, panel, nullptr)->directory().absolutePath(),
            QDir(start.path()).absolutePath());
        panel.startFolder.clear();
        EXPECT_EQ(WidgetDialogs::makePanel(kind, panel, nullptr)->directory().absolutePath(), QDir::homePath());
    }
    // The expectations are non-fatal, so this line always runs. It restores the current folder
    // before the temporary folders are removed at the end of the scope.
    QDir::setCurrent(previous);
}

} // namespace
