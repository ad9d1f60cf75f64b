#include "Export/ExportError.h"

ExportError::ExportError(Kind kind, const QString& message)
    : m_kind(kind)
    , m_message(message)
{
    m_what = errorDescription().toStdString();
}

ExportError ExportError::exportFailed(const QString& message)
{
    return ExportError(Kind::exportFailed, message);
}

ExportError ExportError::noVideoTrack()
{
    return ExportError(Kind::noVideoTrack, QString());
}

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::exportFailed:
        return QStringLiteral("Export failed: ") + m_message;
    case Kind::noVideoTrack:
        return QStringLiteral("The video file has no video track.");
    }
    return {};
}
