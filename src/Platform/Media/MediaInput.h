#pragma once

#include "Platform/Media/LibavPtr.h"
#include "Platform/Media/MediaError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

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
    // whose start holds no container and no intact picture; empty, truncated (an MP4 without
    // its index) or cannotOpen for other files libav cannot open. Where `stopping` answers
    // true meanwhile, libav stops reading and the opening fails.
    //
    // A movie file whose container header is lost but whose pictures start intact behind it
    // (a raw camera stream that libav finds there, its first picture a whole, timed keyframe) is
    // opened as that stream, as ffmpeg opens it. A video stream whose header gives no
    // picture size (a transport stream whose parameter sets come later than the probe reads)
    // is read on, from the file's start, until a picture decodes, as ffmpeg's decoding reads
    // on: the stream's parameters are then that picture's.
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

    // Of a video stream whose header gives no picture size and none of whose pictures
    // decodes from the file's start to its end: how many packets it has (none where its
    // program lists it but carries nothing of it), and the decoder's words for the last
    // packet it refused (empty where it refused none). None for every other stream.
    struct Pictureless {
        int64_t packets = 0;
        QString refusal;
    };
    std::optional<Pictureless> pictureless(int streamIndex) const;

    // The absolute path, in the file system's encoding, of the existing local regular file
    // that `path` names; throws MediaError for anything else: notFound (URLs too, which are
    // no local path at all), brokenLink, linkLoop, noPermission (a folder on the way that
    // may not be searched), folder, notRegularFile (devices, pipes, sockets).
    static QByteArray localFilePath(const QString& path);

private:
    // Opens the file as `format` where one is given (a raw stream), else as any container on
    // the list; `searchPictures` reads on for the pictures of unsized video streams.
    MediaInput(
        const QString& path, const std::function<bool()>& stopping, const AVInputFormat* format, bool searchPictures);
    int open(const QByteArray& url, const AVInputFormat* format);
    static MediaError openFailure(
        const QString& path, const QByteArray& url, int rc, const AVInputFormat** intactStream);
    bool picturesStartIntact() const;
    void searchPictures();

    QString m_path;
    std::function<bool()> m_stopping; // only while opening: libav's reads ask it ever after
    InputContextPtr m_context;
    std::map<int, Pictureless> m_pictureless;
};
