#pragma once

#include "Platform/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

// Dialogs that answer from a script and record what was asked: for tests, which drive
// flows that would otherwise stop at a modal window. A panel with no scripted answer left
// is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    enum class PanelKind { open, save };

    struct PanelRequest {
        PanelKind kind;
        FilePanel panel;
    };

    struct Alert {
        AlertStyle style;
        QString title;
        QString message;
        bool operator==(const Alert&) const = default;
    };

    // Answers for the coming panels, in order; none cancels that panel.
    std::deque<std::optional<QString>> panelAnswers;
    // Answers for the coming confirmations, in order: true presses the destructive button.
    // With none left, the confirmation is cancelled.
    std::deque<bool> confirmAnswers;
    // Runs while an alert is "on screen", before it is recorded: lets a test look at the
    // state at that moment.
    std::function<void(const Alert&)> onAlert;

    std::vector<PanelRequest> panels;
    std::vector<Alert> alerts;
    std::vector<Confirmation> confirmations;
    std::vector<QString> revealed;

    std::optional<QString> openFile(const FilePanel& panel) override;
    std::optional<QString> saveFile(const FilePanel& panel) override;
    void alert(AlertStyle style, const QString& title, const QString& message) override;
    bool confirm(const Confirmation& question) override;
    void reveal(const QString& path) override;

private:
    std::optional<QString> answer(PanelKind kind, const FilePanel& panel);
};
