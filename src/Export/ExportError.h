#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure of the export engine; errorDescription() is the text the export sheet shows.
class ExportError : public std::exception {
public:
    enum class Kind { exportFailed, noVideoTrack };

    static ExportError exportFailed(const QString& message);
    static ExportError noVideoTrack();

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; } // the payload of exportFailed
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ExportError(Kind kind, const QString& message);
    Kind m_kind;
    QString m_message;
    std::string m_what;
};

// The export was stopped by its caller. Stands in for the platform's cancellation error.
class ExportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The export was cancelled."; }
};
