#pragma once

#include "Commands/CommandBridge.h"
#include "Steps/StepContext.h"

#include <QWidget>

#include <optional>

class DropZone;
class QLabel;
class QPushButton;
class QUrl;
class StepIndicator;
class WizardFrame;

// Wizard step 3: the video, chosen in the file panel (a click on the drop zone, "Change
// video" or the "Open Video…" command while the step is shown) or dropped on the zone. Its
// length and picture size are read on a worker and stored with the file; a failure shows
// below the zone. "Open Editor" goes on once a video is loaded.
class VideoImportView final : public QWidget {
    Q_OBJECT

public:
    explicit VideoImportView(const StepContext& context, QWidget* parent = nullptr);
    ~VideoImportView() override;

    // The summary's size-and-length line: the file's size in MB with one decimal and
    // its length in whole minutes and seconds ("50.0 MB · 1:30"), each left out when
    // unknown (no size; no length above 0); numbers with a point in every locale.
    static QString videoMetaString(std::optional<qint64> fileBytes, double duration);

    // Asks for a video in the file panel and loads the chosen one.
    void openPanel();
    // Starts loading the file; the result reaches the state later.
    void loadVideo(const QUrl& url);

    DropZone* dropZone() const { return m_dropZone; }
    QPushButton* backButton() const;
    QPushButton* openEditorButton() const;
    // The failure shown under the zone; empty when none.
    QString errorMessage() const { return m_error; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void showError(const QString& message);

    AppState& m_state;
    Dialogs& m_dialogs;
    WizardFrame* m_frame;
    DropZone* m_dropZone;
    QWidget* m_errorRow;
    QLabel* m_errorText;
    StepIndicator* m_indicator;
    QString m_error;
    CommandBridge::Binding m_openVideo;
};
