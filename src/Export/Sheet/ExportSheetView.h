#pragma once

#include "Export/ExportJob.h"
#include "Export/Sheet/ExportController.h"
#include "Export/Sheet/ExportSheetRules.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

class ActivitySpinner;
class AppState;
class Dialogs;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The export sheet the editor presents: the settings screen (what is exported, the format,
// the size preset, the watermark and its corner, where the file goes), then the running,
// done and failed screens of the export it starts. A window-modal dialog 420 wide whose
// height follows the screen shown.
//
// It reads the window's state and its export's model and calls its ExportController; of
// the state it writes only the watermark and its corner. Every presentation starts with
// H.264 and Original. However it closes (its buttons, Escape, its owner going away), the
// export it runs stops and leaves no file, and the close never waits for it.
class ExportSheetView final : public QDialog {
    Q_OBJECT

public:
    // The state and the dialogs must outlive the sheet. `engine` runs each export: the real
    // one in the program, a stand-in in tests.
    ExportSheetView(AppState& state, Dialogs& dialogs, ExportJob::Engine engine = ExportJob::realEngine(),
        QWidget* parent = nullptr);
    ~ExportSheetView() override;

    ExportController& controller() { return *m_controller; }
    const ExportSheetRules::Choices& choices() const { return m_choices; }
    // The screen of the export's phase: settings, running, done or failed.
    QWidget* currentScreen() const;

    // "Start Export": an export of the window's state with the chosen format and preset into
    // a new file; nothing without a video, a match or a template.
    void startExport();
    // "Add logo…" / "Change…": an open panel for a PNG or JPEG image, which becomes the
    // watermark; a cancelled panel changes nothing.
    void pickWatermark();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeSettingsScreen();
    QWidget* makeNoMarkersWarning(QWidget* screen);
    QWidget* makeSettingsBox(QWidget* screen);
    void addSummaryRows(QWidget* box, QVBoxLayout* rows);
    void addFormatRows(QWidget* box, QVBoxLayout* rows);
    void addWatermarkRows(QWidget* box, QVBoxLayout* rows);
    QHBoxLayout* makeSaveToRow(QWidget* box);
    QHBoxLayout* makeSettingsButtons(QWidget* screen);
    QWidget* makeRunningScreen();
    QWidget* makeDoneScreen();
    QWidget* makeFailedScreen();

    // "Save to" shows `path` at once, then, once a worker has looked at its folder, the name
    // the export will write there: `path`, or the "_2", "_3", ... it takes when that is taken.
    void checkSaveTo(const QString& path);

    // A phase's screen, and its main action: the button that takes the focus when the screen
    // is shown and that Return presses there while no other button has the focus (Start
    // Export, Cancel, Done, Retry).
    struct PhaseScreen {
        QWidget* screen;
        QPushButton* mainAction;
    };
    PhaseScreen screenOf(ExportSheetModel::Phase phase) const;

    // Shows the screen of the phase with what the state and the model hold now.
    void render();
    void renderSettings();
    void renderProgress();

    AppState& m_state;
    Dialogs& m_dialogs;
    std::unique_ptr<ExportController> m_controller;
    ExportSheetRules::Choices m_choices;
    // The time in the name of the file: the one "Save to" shows is the one written.
    const QDateTime m_openedAt = QDateTime::currentDateTime();
    // The file "Save to" shows, and the number of its latest check: only that one's answer
    // is shown.
    QString m_saveTo;
    quint64 m_saveToChecks = 0;
    ExportSheetModel::Phase m_shownPhase = ExportSheetModel::Phase::idle;

    QWidget* m_settings = nullptr;
    QWidget* m_running = nullptr;
    QWidget* m_done = nullptr;
    QWidget* m_failed = nullptr;

    // Settings.
    QLabel* m_title = nullptr;
    QWidget* m_noMarkers = nullptr;
    QLabel* m_noMarkersText = nullptr;
    QLabel* m_templateCaption = nullptr;
    QLabel* m_templateValue = nullptr;
    QLabel* m_durationCaption = nullptr;
    QLabel* m_durationValue = nullptr;
    QLabel* m_markersCaption = nullptr;
    QLabel* m_markersValue = nullptr;
    QLabel* m_formatCaption = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_preset = nullptr;
    QPushButton* m_removeWatermark = nullptr;
    QPushButton* m_pickWatermark = nullptr;
    QWidget* m_cornerRow = nullptr;
    QComboBox* m_corner = nullptr;
    QLabel* m_saveToCaption = nullptr;
    QLabel* m_saveToPath = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_start = nullptr;

    // Running.
    ActivitySpinner* m_spinner = nullptr;
    QLabel* m_exporting = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_stop = nullptr;

    // Done.
    QLabel* m_complete = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_filePath = nullptr;
    QPushButton* m_reveal = nullptr;
    QPushButton* m_close = nullptr;

    // Failed.
    QLabel* m_failedTitle = nullptr;
    QLabel* m_errorText = nullptr;
    QLabel* m_errorCause = nullptr; // why, beside the error text, where the error names it
    QPushButton* m_failedCancel = nullptr;
    QPushButton* m_retry = nullptr;
};
