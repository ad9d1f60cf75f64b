#pragma once

#include <QString>

#include <optional>

class AppState;
class Dialogs;
struct ProjectFile;
class QUrl;

// The root commands that read and write the user's files: opening and saving a project and
// saving the sample CSV. They ask through the dialogs they are given and report failures
// and missing files as alerts; no widget is involved, so they run without a window.
class DocumentFlows {
public:
    DocumentFlows(AppState& state, Dialogs& dialogs);

    // "Open Project…": asks for a document and applies it to the state. A logo that is gone
    // is reported before the document is applied; a video that is gone, or is no regular
    // file (a folder, a device, a pipe), after, with the state at the video import step
    // without a video.
    void openProject();
    // "Save Project": writes in place once the state has a project file, else asks first.
    void saveProject();
    // "Save Project As…": always asks; the chosen file becomes the state's project file.
    void saveProjectAs();
    // "Download Sample CSV…": saves the sample marker file, replacing a file of that name.
    void downloadSampleCSV();

    // The folder the panels open in: that of the current project, else that of the video,
    // else the user's home folder. A folder that no longer exists is passed over.
    static QString startFolder(const AppState& state);

    // Asks for a PNG or JPEG image (a logo, a watermark) in an open panel that starts in
    // startFolder; none when the panel is cancelled.
    static std::optional<QString> pickImage(const AppState& state, Dialogs& dialogs);

private:
    void save(bool saveAs);
    void writeProject(const ProjectFile& project, const QUrl& url);
    void showErrorAlert(const QString& title, const QString& message);
    void showAlert(const QString& title, const QString& message);

    AppState& m_state;
    Dialogs& m_dialogs;
};
