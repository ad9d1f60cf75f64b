#include "ContentView.h"

#include "App/WidgetDialogs.h"
#include "Components/Palette.h"
#include "Help/HelpView.h"
#include "Models/AppState.h"
#include "Models/Persistence.h"
#include "Models/ProjectFile.h"
#include "Platform/Dialogs.h"
#include "Platform/Settings.h"
#include "Preferences/PreferencesView.h"
#include "Utils/DesignTokens.h"
#include "Utils/TextStyle.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QUndoStack>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kConsentAskedKey = QStringLiteral("crashConsentAsked");
const QString kCrashReportingKey = QStringLiteral("crashReportingEnabled");

// Six lines joined by line feeds, no final one: 252 bytes in the column layout of the
// CSV marker import.
constexpr char kSampleCSV[] = "startTime,label,servingTeam,game_team1,game_team2,set1_t1,set1_t2,set2_t1,set2_t2,"
                              "set3_t1,set3_t2\n"
                              "0,Start,1,0,0,0,0,0,0,0,0\n"
                              "15,Game Halvecki,1,0,0,1,0,0,0,0,0\n"
                              "30,Break,2,0,0,2,1,0,0,0,0\n"
                              "45,Second set,1,15,0,6,3,0,0,0,0\n"
                              "60,Match point,1,40,0,6,3,5,4,0,0";
static_assert(sizeof kSampleCSV - 1 == 252);

Dialogs::FilePanel projectPanel(const QString& title)
{
    Dialogs::FilePanel panel;
    panel.title = title;
    panel.nameFilters = QStringList { QStringLiteral("Tallyvantage Project (*.tvp)") };
    panel.defaultSuffix = QStringLiteral("tvp");
    return panel;
}

QString filePath(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

// Only a regular file counts as found: a folder, a device or an empty path is no logo and
// no video.
bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// A placeholder for a screen that is not part of the program yet.
QWidget* placeholder(const QString& title)
{
    auto* label = new QLabel(title);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(TextStyle::font(TextStyle::Style::title2));
    Palette::setColor(label, QPalette::WindowText, DS::textSecondary);
    return label;
}

} // namespace

ContentView::ContentView(QUndoStack* undoStack, QWidget* parent)
    : QWidget(parent)
    , m_appState(new AppState(this))
    , m_undoStack(undoStack)
{
    Palette::fillBackground(this, DS::background);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    connect(m_appState, &AppState::stepChanged, this, &ContentView::showCurrentStep);
}

ContentView::~ContentView() = default;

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
    m_commands.push_back(bridge.openProject.install([this] { openProjectAction(); }));
    m_commands.push_back(bridge.saveProject.install([this] { saveProjectAction(false); }));
    m_commands.push_back(bridge.saveProjectAs.install([this] { saveProjectAction(true); }));
    m_commands.push_back(bridge.showHelp.install([this] { presentHelpSheet(); }));
    m_commands.push_back(bridge.downloadSampleCSV.install([this] { downloadSampleCSVAction(); }));
    m_commands.push_back(bridge.showPreferences.install([this] { presentPreferencesSheet(); }));

    // Written before the user answers: a dialog left open at quit is not asked again.
    if (!Settings::shared().boolValue(kConsentAskedKey, false)) {
        Settings::shared().setValue(kConsentAskedKey, true);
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
    QWidget* view = nullptr;
    QString name;
    switch (step) {
    case 0:
        view = placeholder(QStringLiteral("Sport picker"));
        name = QStringLiteral("SportPickerView");
        break;
    case 1:
        view = placeholder(QStringLiteral("Template picker"));
        name = QStringLiteral("TemplatePickerView");
        break;
    case 2:
        view = placeholder(QStringLiteral("Match configuration"));
        name = QStringLiteral("MatchConfigView");
        break;
    case 3:
        view = placeholder(QStringLiteral("Video import"));
        name = QStringLiteral("VideoImportView");
        break;
    case 4:
        view = placeholder(QStringLiteral("Editor"));
        name = QStringLiteral("EditorView");
        break;
    default: {
        auto* text = new QLabel(QStringLiteral("Step ") + QString::number(step));
        text->setAlignment(Qt::AlignCenter);
        view = text;
        name = QStringLiteral("StepFallback");
        break;
    }
    }
    view->setObjectName(name);
    view->setParent(this);
    return view;
}

void ContentView::presentHelpSheet()
{
    presentSheet(new HelpView(
        m_appState->language(), [this] { downloadSampleCSVAction(); }, this));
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
    auto* dialog = new QMessageBox(window());
    dialog->setWindowTitle(QStringLiteral("Tallyvantage"));
    dialog->setText(QStringLiteral("Anonymous Crash Reports"));
    dialog->setInformativeText(QStringLiteral(
        "Tallyvantage can send anonymous crash reports to help improve the app. No personal data is included."));
    QPushButton* enable = dialog->addButton(QStringLiteral("Enable"), QMessageBox::AcceptRole);
    QPushButton* decline = dialog->addButton(QStringLiteral("No thanks"), QMessageBox::RejectRole);
    dialog->setDefaultButton(enable);
    WidgetDialogs::widen(*dialog);
    dialog->setEscapeButton(decline);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QMessageBox::buttonClicked, this,
        [enable](QAbstractButton* button) { Settings::shared().setValue(kCrashReportingKey, button == enable); });
    m_consentDialog = dialog;
    dialog->open();
}

void ContentView::openProjectAction()
{
    const std::optional<QString> chosen
        = Dialogs::shared().openFile(projectPanel(QStringLiteral("Open Tallyvantage Project")));
    if (!chosen)
        return;
    const QUrl url = QUrl::fromLocalFile(*chosen);

    std::optional<ProjectFile> project;
    try {
        project = ProjectFile::load(url);
    } catch (const std::exception& error) {
        showErrorAlert(QStringLiteral("Could not open project"), describe(error));
        return;
    }

    if (project->matchConfig && project->matchConfig->logoURL) {
        const QString logoPath = filePath(*project->matchConfig->logoURL);
        if (!isFile(logoPath))
            showAlert(QStringLiteral("Logo file not found"),
                QStringLiteral("The logo at ") + logoPath
                    + QStringLiteral(" could not be found. Loading without logo."));
    }

    project->apply(*m_appState, url);

    // The file the state now refers to: a relative path is taken from the document's folder.
    if (project->videoPath && !isFile(filePath(ProjectFile::fileURL(*project->videoPath, url)))) {
        m_appState->setVideoURL(std::nullopt);
        m_appState->setStep(3);
        showAlert(QStringLiteral("Video file not found"),
            QStringLiteral("The video at ") + *project->videoPath
                + QStringLiteral(" could not be found. Please re-import it."));
    }
}

void ContentView::saveProjectAction(bool saveAs)
{
    const ProjectFile project(*m_appState);
    if (!saveAs && m_appState->currentProjectURL()) {
        writeProject(project, *m_appState->currentProjectURL());
        return;
    }
    Dialogs::FilePanel panel = projectPanel(QStringLiteral("Save Tallyvantage Project"));
    panel.defaultName = QStringLiteral("project.tvp");
    const std::optional<QString> chosen = Dialogs::shared().saveFile(panel);
    if (!chosen)
        return;
    const QUrl url = QUrl::fromLocalFile(*chosen);
    writeProject(project, url);
    // Kept even when the write failed: the next "Save Project" tries the same file again.
    m_appState->setCurrentProjectURL(url);
}

void ContentView::writeProject(const ProjectFile& project, const QUrl& url)
{
    try {
        project.save(url);
    } catch (const std::exception& error) {
        showErrorAlert(QStringLiteral("Could not save project"), describe(error));
    }
}

void ContentView::downloadSampleCSVAction()
{
    Dialogs::FilePanel panel;
    panel.title = QStringLiteral("Save Sample CSV");
    panel.nameFilters = QStringList { QStringLiteral("CSV (*.csv)") };
    panel.defaultSuffix = QStringLiteral("csv");
    panel.defaultName = QStringLiteral("tallyvantage_sample.csv");
    const std::optional<QString> chosen = Dialogs::shared().saveFile(panel);
    if (!chosen)
        return;

    QSaveFile file(*chosen);
    const QByteArray bytes(kSampleCSV, sizeof kSampleCSV - 1);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        showErrorAlert(QStringLiteral("Could not save CSV"), file.errorString());
}

void ContentView::showErrorAlert(const QString& title, const QString& message)
{
    Dialogs::shared().alert(Dialogs::AlertStyle::critical, title, message);
}

void ContentView::showAlert(const QString& title, const QString& message)
{
    Dialogs::shared().alert(Dialogs::AlertStyle::warning, title, message);
}
