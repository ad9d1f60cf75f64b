/*
 * Builds and runs the file panels and message boxes of the widget interface. Each is window-modal
 * on `parentWindow`, which is the window given to the object or, when none is held, the active
 * window. The `make…` factories return dialogs that have not yet been shown. `openFile`,
 * `saveFile`, `alert` and `confirm` run one with exec and turn its outcome into a path, nothing or
 * a bool. `saveFile` also adds the default suffix itself and asks before replacing a file.
 */
#include "Window/WidgetDialogs.h"

#include "Platform/FileManager.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A rejected dialog or an empty selection gives nothing. Otherwise the first selected path is
// returned, which is the only one in the file modes `makePanel` sets.
std::optional<QString> run(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

WidgetDialogs::WidgetDialogs(QWidget* window)
    : m_window(window)
{
}

void WidgetDialogs::setWindow(QWidget* window)
{
    m_window = window;
}

QWidget* WidgetDialogs::parentWindow() const
{
    return m_window ? m_window.data() : QApplication::activeWindow();
}

// Open mode accepts only an existing file; save mode accepts any name, including new ones.
std::unique_ptr<QFileDialog> WidgetDialogs::makePanel(PanelKind kind, const FilePanel& panel, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, panel.title);
    dialog->setAcceptMode(kind == PanelKind::open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(kind == PanelKind::open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setWindowModality(Qt::WindowModal);
    // Never the working folder, which for a program started from a menu means nothing.
    dialog->setDirectory(panel.startFolder.isEmpty() ? QDir::homePath() : panel.startFolder);
    if (!panel.nameFilters.isEmpty())
        dialog->setNameFilters(panel.nameFilters);
    if (!panel.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(panel.defaultSuffix);
    if (!panel.defaultName.isEmpty())
        dialog->selectFile(panel.defaultName);
    return dialog;
}

std::unique_ptr<QMessageBox> WidgetDialogs::makeMessageBox(
    QMessageBox::Icon icon, const QString& text, const QString& informativeText, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QStringLiteral("Tallyvantage"));
    box->setIcon(icon);
    box->setText(text);
    box->setInformativeText(informativeText);
    // Message boxes wrap their text narrowly. The icon and the informative text rebuild the
    // box's layout, so the room is added after them.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(380, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
            grid->columnCount());
    box->setWindowModality(Qt::WindowModal);
    return box;
}

std::unique_ptr<QMessageBox> WidgetDialogs::makeAlert(
    AlertStyle style, const QString& title, const QString& message, QWidget* parent)
{
    // The title becomes the box's main text and the message its informative text; the window title
    // is always "Tallyvantage".
    auto box = makeMessageBox(
        style == AlertStyle::critical ? QMessageBox::Critical : QMessageBox::Warning, title, message, parent);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    return box;
}

std::unique_ptr<QMessageBox> WidgetDialogs::makeConfirmation(const Confirmation& question, QWidget* parent)
{
    auto box = makeMessageBox(QMessageBox::Warning, question.title, question.message, parent);
    box->addButton(question.destructiveButton, QMessageBox::DestructiveRole);
    // Cancel is what Return and Escape do: going ahead takes a deliberate press.
    QPushButton* cancel = box->addButton(question.cancelButton, QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

std::optional<QString> WidgetDialogs::openFile(const FilePanel& panel)
{
    const auto dialog = makePanel(PanelKind::open, panel, parentWindow());
    return run(*dialog);
}

std::optional<QString> WidgetDialogs::saveFile(const FilePanel& panel)
{
    const auto dialog = makePanel(PanelKind::save, panel, parentWindow());
    std::optional<QString> path = run(*dialog);
    // The path is returned unchanged when the panel was cancelled, when no suffix is configured,
    // or when the name already has one ("match.mp4" stays). "match" with suffix "mp4" becomes
    // "match.mp4".
    if (!path || panel.defaultSuffix.isEmpty() || !QFileInfo(*path).suffix().isEmpty())
        return path;
    // Some desktop file dialogs ignore the default suffix. The name gets it here, and since
    // that name was not the one the dialog checked, an existing file is not replaced unasked.
    const QString withSuffix = *path + QLatin1Char('.') + panel.defaultSuffix;
    if (QFileInfo::exists(withSuffix)) {
        const auto answer = QMessageBox::question(parentWindow(), panel.title,
            QStringLiteral("“%1” already exists. Do you want to replace it?").arg(QFileInfo(withSuffix).fileName()));
        // Any answer other than Yes cancels the whole save instead of returning the name without
        // the suffix.
        if (answer != QMessageBox::Yes)
            return std::nullopt;
    }
    return withSuffix;
}

void WidgetDialogs::alert(AlertStyle style, const QString& title, const QString& message)
{
    makeAlert(style, title, message, parentWindow())->exec();
}

bool WidgetDialogs::confirm(const Confirmation& question)
{
    const auto box = makeConfirmation(question, parentWindow());
    box->exec();
    // With no button clicked, `clickedButton` is null and the result is false. Only the
    // destructive button counts as going ahead.
    return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

void WidgetDialogs::reveal(const QString& path)
{
    // Showing the file in the file manager is handed entirely to `FileManager`.
    FileManager::reveal(path);
}
