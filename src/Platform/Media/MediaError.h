#pragma once

#include <QString>

#include <stdexcept>

// A failure of the media layer: what went wrong, and a text for diagnostics.
class MediaError : public std::runtime_error {
public:
    enum class Kind {
        notFound, // no such file
        brokenLink, // a symbolic link to no file
        linkLoop, // symbolic links that lead round in a loop
        noPermission, // the file or a folder on its path may not be read
        folder, // a folder
        notRegularFile, // a device, pipe or socket
        empty, // a file of 0 bytes
        cannotOpen, // not a media file
        truncated, // an MP4 or QuickTime movie that ends before its index (the movie box)
        unsupportedContainer, // a media file in a container we do not open
        unreadableStart, // named as a movie, its start damaged: no container there, and a raw stream's pictures lost
        cannotRead, // opened, but the streams or packets cannot be read
        joinedRecordings, // its timestamps start again partway through: recordings joined end to end
    };

    MediaError(Kind kind, const QString& message);
    // A file in the container libav names `container` ("flv"), which we do not open.
    static MediaError unsupported(const QString& container);

    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }
    // The container's name, for unsupportedContainer.
    QString container() const { return m_container; }

    // libav's text for an error code ("Invalid data found when processing input").
    static QString describe(int averror);
    // Throws a MediaError of `kind` with libav's text when `rc` is an error code (negative).
    static void check(int rc, Kind kind = Kind::cannotRead);

private:
    Kind m_kind;
    QString m_container;
};
