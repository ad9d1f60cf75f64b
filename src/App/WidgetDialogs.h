#pragma once

#include "Platform/Dialogs.h"

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

// The program's dialogs: modal file dialogs and message boxes over the active window.
class WidgetDialogs final : public Dialogs {
public:
    std::optional<QString> openFile(const FilePanel& panel) override;
    std::optional<QString> saveFile(const FilePanel& panel) override;
    void alert(AlertStyle style, const QString& title, const QString& message) override;
    void reveal(const QString& path) override;

    // The dialogs as they are shown, not yet run (also for pictures of the screens).
    enum class PanelKind { open, save };
    static std::unique_ptr<QFileDialog> makePanel(PanelKind kind, const FilePanel& panel, QWidget* parent);
    static std::unique_ptr<QMessageBox> makeAlert(
        AlertStyle style, const QString& title, const QString& message, QWidget* parent);
    // Message boxes wrap their text narrowly; this gives the text room for a sentence.
    static void widen(QMessageBox& box);
};
