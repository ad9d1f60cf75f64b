/*
 * Builds export failures and turns any caught exception into one. The constructor stores the text
 * of errorDescription() once, so the noexcept what() has a string to point into. from() rethrows
 * the stored failure and sorts it by the order of its catch clauses.
 */
#include "Export/ExportError.h"

#include <new>

ExportError::ExportError(Kind kind, const QString& message, const QString& detail)
    : m_kind(kind)
    , m_message(message)
    , m_detail(detail)
{
    m_what = errorDescription().toStdString();
}

ExportError ExportError::exportFailed(
    const QString& message, const QString& detail, const std::optional<MediaCause>& cause)
{
    ExportError error(Kind::exportFailed, message, detail);
    error.m_cause = cause;
    return error;
}

ExportError ExportError::noVideoTrack(const QString& detail)
{
    return ExportError(Kind::noVideoTrack, QString(), detail);
}

ExportError ExportError::from(std::exception_ptr failure)
{
    try {
        // ExportError is caught first so it passes through as it is; bad_alloc comes before
        // std::exception, its base, so a memory failure keeps its own text.
        std::rethrow_exception(failure);
    } catch (const ExportError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return exportFailed(QStringLiteral("Not enough memory."), QStringLiteral("out of memory"));
    } catch (const std::exception& error) {
        return exportFailed(QStringLiteral("Unexpected error."), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return exportFailed(QStringLiteral("Unexpected error."));
    }
}

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::exportFailed:
        return QStringLiteral("Export failed: ") + m_message;
    case Kind::noVideoTrack:
        return QStringLiteral("The video file has no video track.");
    }
    // Reached only for a value outside the enum: an empty description.
    return {};
}
