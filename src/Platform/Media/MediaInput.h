#pragma once

#include "Platform/Media/LibavPtr.h"

#include <QString>

#include <functional>

// A media file opened for demuxing. Paths come from documents and drops, so only a local
// regular file is ever opened: the file protocol alone, and only container formats that
// cannot pull in other files or URLs (no playlists, concat scripts or image patterns).
class MediaInput {
public:
    // Containers that hold their media themselves (libav demuxer names), camera files among
    // them: raw DV ("dv"), MPEG program streams of DVD camcorders (.mpg, .vob, .mod: "mpeg")
    // and MXF. The mov demuxer's external data references stay off (its default).
    static constexpr const char* kFormatWhitelist
        = "mov,matroska,webm,avi,mpegts,dv,mpeg,mxf,mp3,wav,aiff,aac,flac,ogg";

    // The suffixes of the movie files we take (case aside): MPEG-4 and QuickTime ("m4v" among
    // them) and the other containers on the list.
    static constexpr const char* kMovieSuffixes = "mp4,m4v,mov,qt,mkv,webm,avi,ts,mts,m2ts,dv,mpg,mpeg,vob,mod,mxf";

    // Opens and reads the stream information; throws MediaError: unsupportedContainer, naming
    // the container, for a media file in one not on the list; unreadableStart for a movie file
    // whose start holds no container. Where `stopping` answers true meanwhile, libav stops
    // reading and the opening fails.
    explicit MediaInput(const QString& path, const std::function<bool()>& stopping = {});
    // libav keeps a pointer to it, for the stopping.
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    AVFormatContext* context() const { return m_context.get(); }
    // The path it was opened with.
    const QString& path() const { return m_path; }

    // The container's start time in seconds (0 when unknown): every time we hand out is
    // measured from it, as the player does.
    double startTime() const;

    // The next packet into `packet`; false at the file's end. Throws MediaError. Across a
    // damaged stretch (a transport stream that lost its sync) libav answers "try again" while
    // it searches on: it is asked again as long as it moves through the file.
    bool read(AVPacket* packet) const;

    // The absolute path, in the file system's encoding, of the existing local regular file
    // that `path` names; throws MediaError (notFound, notRegularFile) for anything else:
    // folders, devices, pipes, sockets, and URLs, which are no local path at all.
    static QByteArray localFilePath(const QString& path);

private:
    QString m_path;
    std::function<bool()> m_stopping; // only while opening: libav's reads ask it ever after
    InputContextPtr m_context;
};
