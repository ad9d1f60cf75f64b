#pragma once

#include "Models/MediaCause.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

// A failure of the export engine; errorDescription() is the text the export sheet shows.
// `detail` says which file and what lay underneath ("/videos/out.mp4: No space left on
// device"), for the export tool's second line; it never reaches the sheet or the crash
// reporter, which must not see file paths. Where the source cannot be opened, `cause` says
// why in words the sheet shows beside the description, in the user's language.
class ExportError : public std::exception {
public:
    enum class Kind { exportFailed, noVideoTrack };

    static ExportError exportFailed(
        const QString& message, const QString& detail = {}, const std::optional<MediaCause>& cause = {});
    static ExportError noVideoTrack(const QString& detail = {});
    // Any failure as an ExportError: itself, or "Export failed: Not enough memory." for an
    // allocation failure and "Export failed: Unexpected error." for anything else, the
    // original text kept in `detail`. Never a cancellation: check for that first.
    static ExportError from(std::exception_ptr failure);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; } // the payload of exportFailed
    QString detail() const { return m_detail; }
    const std::optional<MediaCause>& cause() const { return m_cause; }
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ExportError(Kind kind, const QString& message, const QString& detail);
    Kind m_kind;
    QString m_message;
    QString m_detail;
    std::optional<MediaCause> m_cause;
    std::string m_what;
};

// The export was stopped by its caller. Stands in for the platform's cancellation error.
class ExportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The export was cancelled."; }
};
