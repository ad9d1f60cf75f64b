#include "ContentView.h"

#include "Components/Palette.h"
#include "Help/HelpView.h"
#include "Models/AppState.h"
#include "Models/Persistence.h"
#include "Platform/Settings.h"
#include "Preferences/PreferencesView.h"
#include "Steps/StepScreens.h"
#include "Utils/DesignTokens.h"
#include "Utils/SettingsKeys.h"
#include "Window/WidgetDialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

ContentView::ContentView(QUndoStack& undoStack, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , m_appState(new AppState(this))
    , m_stepContext { *m_appState, undoStack, dialogs }
    , m_documents(*m_appState, dialogs)
{
    Palette::fillBackground(this, DS::background);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    connect(m_appState, &AppState::stepChanged, this, &ContentView::showCurrentStep);
}

// The state is a child made before any screen, so Qt would delete it first; the screens
// (and a screen still waiting for its deferred deletion) go before it, since they may use
// it while they are taken down.
ContentView::~ContentView()
{
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_appeared && !event->spontaneous()) {
        m_appeared = true;
        appear();
    }
}

// Restores the session before the first screen is built, so that the screen starts from
// the restored values; then the commands and, the first time ever, the consent question.
void ContentView::appear()
{
    Persistence::load(*m_appState);
    showCurrentStep();

    CommandBridge& bridge = CommandBridge::shared();
    m_commands.clear();
    m_commands.push_back(bridge.reset.install([this] { m_appState->reset(); }));
    m_commands.push_back(bridge.openProject.install([this] { m_documents.openProject(); }));
    m_commands.push_back(bridge.saveProject.install([this] { m_documents.saveProject(); }));
    m_commands.push_back(bridge.saveProjectAs.install([this] { m_documents.saveProjectAs(); }));
    m_commands.push_back(bridge.showHelp.install([this] { presentHelpSheet(); }));
    m_commands.push_back(bridge.downloadSampleCSV.install([this] { m_documents.downloadSampleCSV(); }));
    m_commands.push_back(bridge.showPreferences.install([this] { presentPreferencesSheet(); }));

    // Written before the user answers: a dialog left open at quit is not asked again.
    const std::shared_ptr<Settings> settings = Settings::shared();
    if (!settings->boolValue(SettingsKeys::crashConsentAsked, false)) {
        settings->setValue(SettingsKeys::crashConsentAsked, true);
        presentCrashConsentDialog();
    }
}

void ContentView::showCurrentStep()
{
    QWidget* next = makeStepView(m_appState->step());
    // The old screen may be the sender of this very change, so it is deleted on the next
    // turn of the event loop; it hides now, which is when a screen gives up its commands.
    if (m_stepView) {
        layout()->removeWidget(m_stepView);
        m_stepView->hide();
        m_stepView->deleteLater();
    }
    m_stepView = next;
    layout()->addWidget(next);
    next->show();
}

QWidget* ContentView::makeStepView(qint64 step)
{
    QWidget* view = StepScreens::make(step, m_stepContext);
    view->setParent(this);
    return view;
}

void ContentView::presentHelpSheet()
{
    presentSheet(new HelpView(
        m_appState->language(), [this] { m_documents.downloadSampleCSV(); }, this));
}

void ContentView::presentPreferencesSheet()
{
    presentSheet(new PreferencesView(this));
}

// One sheet at a time, window-modal, built afresh at each presentation.
void ContentView::presentSheet(QDialog* sheet)
{
    if (m_sheet) {
        delete sheet;
        return;
    }
    m_sheet = sheet;
    // Closed is gone for the next presentation, even before the sheet is deleted.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_sheet == sheet)
            m_sheet = nullptr;
    });
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void ContentView::presentCrashConsentDialog()
{
    const QString explanation = QStringLiteral(
        "Tallyvantage can send anonymous crash reports to help improve the app. No personal data is included.");
    std::unique_ptr<QMessageBox> dialog = WidgetDialogs::makeMessageBox(
        QMessageBox::NoIcon, QStringLiteral("Anonymous Crash Reports"), explanation, window());
    QPushButton* enable = dialog->addButton(QStringLiteral("Enable"), QMessageBox::AcceptRole);
    QPushButton* decline = dialog->addButton(QStringLiteral("No thanks"), QMessageBox::RejectRole);
    dialog->setDefaultButton(enable);
    dialog->setEscapeButton(decline);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog.get(), &QMessageBox::buttonClicked, this, [enable](QAbstractButton* button) {
        Settings::shared()->setValue(SettingsKeys::crashReportingEnabled, button == enable);
    });
    m_consentDialog = dialog.get();
    // From here the dialog deletes itself once closed.
    dialog.release()->open();
}
