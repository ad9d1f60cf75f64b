/*
 * Each setter stores its value before emitting the change signal, so a slot that reads the getter
 * sees the new value. Setters never compare old and new, so writing an equal value still notifies
 * listeners.
 */
#include "Export/Sheet/ExportSheetModel.h"

ExportSheetModel::ExportSheetModel(QObject* parent)
    : QObject(parent)
{
}

void ExportSheetModel::setPhase(Phase phase)
{
    m_phase = phase;
    emit phaseChanged();
}

void ExportSheetModel::setProgress(double progress)
{
    m_progress = progress;
    emit progressChanged();
}

void ExportSheetModel::setErrorMsg(const std::optional<QString>& message)
{
    m_errorMsg = message;
    emit errorMsgChanged();
}

void ExportSheetModel::setErrorCause(const std::optional<MediaCause>& cause)
{
    m_errorCause = cause;
    emit errorCauseChanged();
}

void ExportSheetModel::setOutputURL(const std::optional<QString>& path)
{
    m_outputURL = path;
    emit outputURLChanged();
}
