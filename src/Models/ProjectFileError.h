#pragma once

#include <QString>

#include <stdexcept>

// A project document that could not be read or written; the text says why and is shown
// to the user as it stands.
class ProjectFileError : public std::runtime_error {
public:
    explicit ProjectFileError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString& message() const { return m_message; }

private:
    QString m_message;
};
