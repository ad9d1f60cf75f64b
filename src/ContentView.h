#pragma once

#include "Commands/CommandBridge.h"
#include "Documents/DocumentFlows.h"
#include "Steps/StepContext.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <vector>

class AppState;
class Dialogs;
class QUndoStack;

// The root view: owns the window's one AppState, shows the screen of its wizard step (made
// by StepScreens from the window's state, undo history and dialogs) over the background
// colour, presents the help and preferences sheets, asks once for consent
// to crash reports, and serves the project, sample-CSV, reset, help and preferences
// commands (the file commands through its DocumentFlows). The first time it comes on
// screen it restores the saved session.
class ContentView final : public QWidget {
    Q_OBJECT

public:
    // The undo history and the dialogs must outlive the view.
    ContentView(QUndoStack& undoStack, Dialogs& dialogs, QWidget* parent = nullptr);
    ~ContentView() override;

    AppState* appState() const { return m_appState; }
    QUndoStack* undoStack() const { return &m_stepContext.undoStack; }
    // The screen of the current step, or the "Step N" text outside 0 to 4.
    QWidget* currentStepView() const { return m_stepView; }
    // The help or preferences sheet while one is presented.
    QDialog* presentedSheet() const { return m_sheet; }
    QMessageBox* crashConsentDialog() const { return m_consentDialog; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();
    void showCurrentStep();
    QWidget* makeStepView(qint64 step);

    void presentHelpSheet();
    void presentPreferencesSheet();
    void presentSheet(QDialog* sheet);
    void presentCrashConsentDialog();

    AppState* m_appState;
    // What each step's screen is given.
    StepContext m_stepContext;
    DocumentFlows m_documents;
    QWidget* m_stepView = nullptr;
    QPointer<QDialog> m_sheet;
    QPointer<QMessageBox> m_consentDialog;
    std::vector<CommandBridge::Binding> m_commands;
    bool m_appeared = false;
};
