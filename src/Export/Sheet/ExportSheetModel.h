#pragma once

#include "Models/MediaCause.h"

#include <QObject>
#include <QString>

#include <optional>

// The observable state of one export job in the sheet: which screen, the progress, the
// last error text with its cause, if it names one, and the file being written. Main thread
// only; every write is announced, even of an equal value, as the sheet's screens expect.
class ExportSheetModel : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, running, done, error };

    explicit ExportSheetModel(QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    double progress() const { return m_progress; }
    const std::optional<QString>& errorMsg() const { return m_errorMsg; }
    // Why the source could not be opened, shown beside the error text in the user's language.
    const std::optional<MediaCause>& errorCause() const { return m_errorCause; }
    const std::optional<QString>& outputURL() const { return m_outputURL; } // a local file path

    void setPhase(Phase phase);
    void setProgress(double progress);
    void setErrorMsg(const std::optional<QString>& message);
    void setErrorCause(const std::optional<MediaCause>& cause);
    void setOutputURL(const std::optional<QString>& path);

signals:
    void phaseChanged();
    void progressChanged();
    void errorMsgChanged();
    void errorCauseChanged();
    void outputURLChanged();

private:
    Phase m_phase = Phase::idle;
    double m_progress = 0;
    std::optional<QString> m_errorMsg;
    std::optional<MediaCause> m_errorCause;
    std::optional<QString> m_outputURL;
};
