#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Open and save panels, alerts, confirmations and revealing a file in the file manager. The program uses
// the widget implementation (modal file dialogs and message boxes); tests install a scripted
// one, so that every flow runs without a modal window.
class Dialogs {
public:
    struct FilePanel {
        QString title;
        // Qt name filters such as "Tallyvantage Project (*.tvp)"; none: any file.
        QStringList nameFilters;
        // Save panels: appended when the user types a name without one.
        QString defaultSuffix;
        // Save panels: the name proposed in the name field.
        QString defaultName;
        // The folder the panel shows first; empty: the user's home folder (never the folder
        // the program was started from).
        QString startFolder {};
        bool operator==(const FilePanel&) const = default;
    };

    // A question before something that cannot be undone.
    struct Confirmation {
        QString title;
        QString message;
        // The button that goes ahead ("Start over").
        QString destructiveButton;
        QString cancelButton = QStringLiteral("Cancel");
        bool operator==(const Confirmation&) const = default;
    };

    enum class AlertStyle { warning, critical };

    virtual ~Dialogs() = default;

    // The chosen file's path; none when the panel was cancelled.
    virtual std::optional<QString> openFile(const FilePanel& panel) = 0;
    virtual std::optional<QString> saveFile(const FilePanel& panel) = 0;

    // A modal alert with `title` as its message, `message` as its informative text and one
    // "OK" button; returns when it is pressed.
    virtual void alert(AlertStyle style, const QString& title, const QString& message) = 0;

    // A modal question with `title` as its message, `message` as its informative text, the
    // destructive button and the cancel button, which is the default and answers Escape.
    // True only when the destructive button was pressed.
    virtual bool confirm(const Confirmation& question) = 0;

    // Shows the file selected in the file manager, else opens its folder.
    virtual void reveal(const QString& path) = 0;

    // The process-wide dialogs. Without an installed implementation panels and confirmations
    // are cancelled and alerts are printed, which is what a program without a window can do.
    // Screens get their dialogs from their creator instead.
    static Dialogs& shared();
    static void install(std::shared_ptr<Dialogs> dialogs);
};
