/*
 * Each dialog call is recorded in the public vectors before its scripted answer is used, so a test
 * sees every request even after the answers run out.
 */
#include "Platform/ScriptedDialogs.h"

std::optional<QString> ScriptedDialogs::openFile(const FilePanel& panel)
{
    return answer(PanelKind::open, panel);
}

std::optional<QString> ScriptedDialogs::saveFile(const FilePanel& panel)
{
    return answer(PanelKind::save, panel);
}

void ScriptedDialogs::alert(AlertStyle style, const QString& title, const QString& message)
{
    const Alert shown { style, title, message };
    // The hook runs before the push, so `alerts` does not yet hold this alert.
    if (onAlert)
        onAlert(shown);
    alerts.push_back(shown);
}

bool ScriptedDialogs::confirm(const Confirmation& question)
{
    confirmations.push_back(question);
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

void ScriptedDialogs::reveal(const QString& path)
{
    revealed.push_back(path);
}

std::optional<QString> ScriptedDialogs::answer(PanelKind kind, const FilePanel& panel)
{
    panels.push_back({ kind, panel });
    // The result is std::nullopt, a cancel, both when the queue is empty and when the scripted
    // answer is itself none.
    if (panelAnswers.empty())
        return std::nullopt;
    std::optional<QString> chosen = panelAnswers.front();
    panelAnswers.pop_front();
    return chosen;
}
