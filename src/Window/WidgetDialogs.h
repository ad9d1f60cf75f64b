#pragma once

#include "Platform/Dialogs.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

class QFileDialog;

// The program's dialogs: file dialogs and message boxes, modal over the window they are
// given (the main window), else over the active window.
class WidgetDialogs final : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* window = nullptr);

    // The window the dialogs belong to and appear over.
    void setWindow(QWidget* window);

    std::optional<QString> openFile(const FilePanel& panel) override;
    std::optional<QString> saveFile(const FilePanel& panel) override;
    void alert(AlertStyle style, const QString& title, const QString& message) override;
    bool confirm(const Confirmation& question) override;
    void reveal(const QString& path) override;

    // The dialogs as they are shown, not yet run (also for pictures of the screens); each is
    // window-modal over `parent`.
    enum class PanelKind { open, save };
    static std::unique_ptr<QFileDialog> makePanel(PanelKind kind, const FilePanel& panel, QWidget* parent);
    static std::unique_ptr<QMessageBox> makeAlert(
        AlertStyle style, const QString& title, const QString& message, QWidget* parent);
    static std::unique_ptr<QMessageBox> makeConfirmation(const Confirmation& question, QWidget* parent);
    // What every message box of the program shares: the program's name as its title, `text`
    // over `informativeText`, room for a sentence a line, window-modal over `parent`. The
    // caller adds the buttons.
    static std::unique_ptr<QMessageBox> makeMessageBox(
        QMessageBox::Icon icon, const QString& text, const QString& informativeText, QWidget* parent);

private:
    QWidget* parentWindow() const;

    QPointer<QWidget> m_window;
};
