/*
 * Opens and saves project files and writes the sample CSV, each through a file panel from the
 * given Dialogs that starts in startFolder. Opening loads a ProjectFile, warns about a missing
 * logo, and applies the project to the AppState. It then checks the video, and if the video cannot
 * be played it clears the video and puts the state back at the video import step. Saving builds a
 * ProjectFile from the state and writes it either in place or to a chosen file. Exceptions from
 * loading and saving are caught and shown as critical alerts.
 */
#include "Documents/DocumentFlows.h"

#include "Documents/SampleCSV.h"
#include "Models/AppState.h"
#include "Models/DocumentCoding.h"
#include "Models/ProjectFile.h"
#include "Platform/Dialogs.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/UserFile.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <utility>

namespace {

// Shared by the open and save panels: the .tvp name filter with its suffix, and a title chosen by
// the caller.
Dialogs::FilePanel projectPanel(const QString& title)
{
    Dialogs::FilePanel panel;
    panel.title = title;
    panel.nameFilters = QStringList { QStringLiteral("Tallyvantage Project (*.tvp)") };
    panel.defaultSuffix = QStringLiteral("tvp");
    return panel;
}

// Only a regular file counts as found: a folder, a device or an empty path is no logo.
bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The notice for a project's video that cannot be played (title, message), none when it
// can. The check is the player's and the import step's, and only looks the path up: a
// pipe is never opened, so nothing waits on it.
std::optional<std::pair<QString, QString>> videoNotice(const QString& storedPath, const QString& path)
{
    // The call is made only for its check: returning normally means the path can be played, and a
    // thrown MediaError carries the reason.
    try {
        MediaInput::localFilePath(path);
        return std::nullopt;
    } catch (const MediaError& error) {
        if (error.kind() == MediaError::Kind::notRegularFile || error.kind() == MediaError::Kind::folder)
            return std::pair { QStringLiteral("Not a video file"),
                QStringLiteral("The video at ") + storedPath
                    + QStringLiteral(" is not a regular video file. Please re-import it.") };
        // Every other kind of error, not just a missing file, gets the "not found" notice.
        return std::pair { QStringLiteral("Video file not found"),
            QStringLiteral("The video at ") + storedPath
                + QStringLiteral(" could not be found. Please re-import it.") };
    }
}

QString describe(const std::exception& error)
{
    // The exception's text is read as UTF-8 and becomes the alert's message.
    return QString::fromUtf8(error.what());
}

} // namespace

DocumentFlows::DocumentFlows(AppState& state, Dialogs& dialogs)
    : m_state(state)
    , m_dialogs(dialogs)
{
}

QString DocumentFlows::startFolder(const AppState& state)
{
    // The project comes before the video. For example, a project at /a/p.tvp whose folder has
    // since been deleted falls through to the video's folder, and then to the home folder.
    for (const std::optional<QUrl>& file : { state.currentProjectURL(), state.videoURL() }) {
        // An unset URL, or one that gives an empty stored path, is skipped.
        const QString path = file ? DocumentCoding::storedPath(*file) : QString();
        if (path.isEmpty())
            continue;
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    return QDir::homePath();
}

std::optional<QString> DocumentFlows::pickImage(const AppState& state, Dialogs& dialogs)
{
    Dialogs::FilePanel panel;
    panel.nameFilters = { QStringLiteral("PNG or JPEG image (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)") };
    panel.startFolder = startFolder(state);
    return dialogs.openFile(panel);
}

void DocumentFlows::openProject()
{
    Dialogs::FilePanel panel = projectPanel(QStringLiteral("Open Tallyvantage Project"));
    panel.startFolder = startFolder(m_state);
    // A cancelled panel leaves the state untouched.
    const std::optional<QString> chosen = m_dialogs.openFile(panel);
    if (!chosen)
        return;
    const QUrl url = QUrl::fromLocalFile(*chosen);

    std::optional<ProjectFile> project;
    try {
        // If loading throws, the state is left as it was and only the alert appears.
        project = ProjectFile::load(url);
    } catch (const std::exception& error) {
        showErrorAlert(QStringLiteral("Could not open project"), describe(error));
        return;
    }

    // A missing logo only warns; the project is still applied below.
    if (project->matchConfig && project->matchConfig->logoURL) {
        const QString logoPath = DocumentCoding::storedPath(*project->matchConfig->logoURL);
        if (!isFile(logoPath))
            showAlert(QStringLiteral("Logo file not found"),
                QStringLiteral("The logo at ") + logoPath
                    + QStringLiteral(" could not be found. Loading without logo."));
    }

    // Applied before the video check, so the check can override the video and step that the
    // project set.
    project->apply(m_state, url);

    if (!project->videoPath)
        return;
    // The file the state now refers to: a relative path is taken from the document's folder.
    const QString video = DocumentCoding::storedPath(ProjectFile::fileURL(*project->videoPath, url));
    // The path as stored goes into the message, and the resolved path is used for the check.
    if (const auto notice = videoNotice(*project->videoPath, video)) {
        m_state.setVideoURL(std::nullopt);
        m_state.setStep(WizardStep::videoImport);
        showAlert(notice->first, notice->second);
    }
}

void DocumentFlows::saveProject()
{
    save(false);
}

void DocumentFlows::saveProjectAs()
{
    save(true);
}

void DocumentFlows::save(bool saveAs)
{
    // The state is captured before any panel opens, so the project written is the state as it was
    // when the command ran.
    const ProjectFile project(m_state);
    // Writes in place only for a plain Save once a project file is known; Save As, or a first
    // save, goes to the panel.
    if (!saveAs && m_state.currentProjectURL()) {
        writeProject(project, *m_state.currentProjectURL());
        return;
    }
    Dialogs::FilePanel panel = projectPanel(QStringLiteral("Save Tallyvantage Project"));
    panel.defaultName = QStringLiteral("project.tvp");
    panel.startFolder = startFolder(m_state);
    const std::optional<QString> chosen = m_dialogs.saveFile(panel);
    if (!chosen)
        return;
    const QUrl url = QUrl::fromLocalFile(*chosen);
    // writeProject reports its own failure as an alert, so execution carries on either way.
    writeProject(project, url);
    // Kept even when the write failed: the next "Save Project" tries the same file again.
    m_state.setCurrentProjectURL(url);
}

void DocumentFlows::writeProject(const ProjectFile& project, const QUrl& url)
{
    try {
        project.save(url);
    } catch (const std::exception& error) {
        showErrorAlert(QStringLiteral("Could not save project"), describe(error));
    }
}

void DocumentFlows::downloadSampleCSV()
{
    Dialogs::FilePanel panel;
    panel.title = QStringLiteral("Save Sample CSV");
    panel.nameFilters = QStringList { QStringLiteral("CSV (*.csv)") };
    panel.defaultSuffix = QStringLiteral("csv");
    panel.defaultName = QStringLiteral("tallyvantage_sample.csv");
    panel.startFolder = startFolder(m_state);
    const std::optional<QString> chosen = m_dialogs.saveFile(panel);
    if (!chosen)
        return;

    QString error;
    // UserFile::write fills in `error` on failure. The message shows only the file name, so
    // "/home/u/tallyvantage_sample.csv" appears as “tallyvantage_sample.csv”.
    if (!UserFile::write(*chosen, SampleCSV::fileContents(), &error))
        showErrorAlert(QStringLiteral("Could not save CSV"),
            QStringLiteral("The sample CSV could not be saved to “%1”: %2.").arg(QFileInfo(*chosen).fileName(), error));
}

void DocumentFlows::showErrorAlert(const QString& title, const QString& message)
{
    m_dialogs.alert(Dialogs::AlertStyle::critical, title, message);
}

void DocumentFlows::showAlert(const QString& title, const QString& message)
{
    // Warnings are used for missing logo and video files, where opening still goes ahead.
    m_dialogs.alert(Dialogs::AlertStyle::warning, title, message);
}
