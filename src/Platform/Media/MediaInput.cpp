#include "Platform/Media/MediaInput.h"

#include "Platform/Media/FieldOrder.h"
#include "Platform/Media/MediaDecoder.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/avstring.h>
}

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

// How often libav may answer "try again" without having moved through the file before the
// file counts as unreadable there: a damaged stretch is searched through in a few dozen.
constexpr int kStallLimit = 1000;

// The raw video streams libav may find behind a movie's lost header: the elementary streams
// of camera codecs, which hold no reference to any other file.
constexpr const char* kRawVideoFormats = "m4v,h264,hevc,mpegvideo";

// The demuxer of MP4 and QuickTime movies.
constexpr const char* kMovieFormat = "mov,mp4,m4a,3gp,3g2,mj2";

// Whether the movie's top-level boxes end, or the file does, before its index (the movie
// box) comes: a recording stopped before it was finished, a copy cut short.
bool endsBeforeIndex(AVIOContext* io)
{
    const int64_t size = avio_size(io);
    int64_t at = 0;
    while (size > 0 && at + 8 <= size) {
        if (avio_seek(io, at, SEEK_SET) < 0)
            return false;
        uint64_t boxSize = avio_rb32(io);
        const uint32_t type = avio_rl32(io);
        if (type == MKTAG('m', 'o', 'o', 'v'))
            return false;
        if (boxSize == 1)
            boxSize = avio_rb64(io);
        else if (boxSize == 0) // to the file's end
            return true;
        if (boxSize < 8)
            return false; // no box structure: damaged, not cut short
        at += int64_t(boxSize);
    }
    return true;
}

// Why the file system refuses what `error` (an errno) was answered for.
MediaError pathFailure(int error, const QByteArray& local)
{
    struct stat link { };
    switch (error) {
    case ELOOP:
        return MediaError(MediaError::Kind::linkLoop, QStringLiteral("The file is a link that leads round in a loop."));
    case EACCES:
    case EPERM:
        return MediaError(MediaError::Kind::noPermission, QStringLiteral("Permission denied."));
    case ENOENT:
        if (::lstat(local.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return MediaError(
                MediaError::Kind::brokenLink, QStringLiteral("The file is a link to a file that does not exist."));
        break;
    default:
        break;
    }
    return MediaError(MediaError::Kind::notFound, QStringLiteral("The file does not exist."));
}

// A picture's own parameters, for a stream whose header gave none.
void adoptPicture(AVCodecParameters* par, const AVFrame* frame)
{
    par->width = frame->width;
    par->height = frame->height;
    par->format = frame->format;
    if (par->sample_aspect_ratio.num <= 0)
        par->sample_aspect_ratio = frame->sample_aspect_ratio;
    if (par->color_range == AVCOL_RANGE_UNSPECIFIED)
        par->color_range = frame->color_range;
    if (par->color_space == AVCOL_SPC_UNSPECIFIED)
        par->color_space = frame->colorspace;
    if (par->color_primaries == AVCOL_PRI_UNSPECIFIED)
        par->color_primaries = frame->color_primaries;
    if (par->color_trc == AVCOL_TRC_UNSPECIFIED)
        par->color_trc = frame->color_trc;
    if (par->field_order == AV_FIELD_UNKNOWN)
        par->field_order = FieldOrder::fromFrame(frame).tag();
}

bool isUnsizedVideo(const AVStream* stream)
{
    const AVCodecParameters* par = stream->codecpar;
    return par->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        && (par->width <= 0 || par->height <= 0) && avcodec_find_decoder(par->codec_id);
}

} // namespace

QByteArray MediaInput::localFilePath(const QString& path)
{
    struct stat st { };
    const QByteArray local = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (path.isEmpty())
        throw MediaError(MediaError::Kind::notFound, QStringLiteral("The file does not exist."));
    if (::stat(local.constData(), &st) != 0)
        throw pathFailure(errno, local);
    if (S_ISDIR(st.st_mode))
        throw MediaError(MediaError::Kind::folder, QStringLiteral("This is a folder, not a file."));
    if (!S_ISREG(st.st_mode))
        throw MediaError(MediaError::Kind::notRegularFile, QStringLiteral("The path is not a regular file."));
    return local;
}

MediaInput::MediaInput(const QString& path, const std::function<bool()>& stopping)
    : MediaInput(path, stopping, nullptr, true)
{
}

MediaInput::MediaInput(
    const QString& path, const std::function<bool()>& stopping, const AVInputFormat* format, bool searchPictures)
    : m_path(path)
    , m_stopping(stopping)
{
    // The file: prefix keeps a name such as "concat:a|b" or "http:..." a plain file name.
    const QByteArray url = "file:" + localFilePath(path);
    int rc = open(url, format);
    if (rc < 0) {
        const AVInputFormat* intactStream = nullptr;
        MediaError failure = openFailure(path, url, rc, &intactStream);
        if (!intactStream || open(url, intactStream) < 0)
            throw failure;
    }
    rc = avformat_find_stream_info(m_context.get(), nullptr);
    MediaError::check(rc);
    if (searchPictures)
        this->searchPictures();
    m_stopping = {};
}

// libav's answer to opening `url` as `format`, or as any container on the list.
int MediaInput::open(const QByteArray& url, const AVInputFormat* format)
{
    Dictionary options;
    av_dict_set(&options.d, "protocol_whitelist", "file", 0);
    av_dict_set(&options.d, "format_whitelist", format ? format->name : kFormatWhitelist, 0);

    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        throw std::bad_alloc();
    // The file's reader copies the callback and asks it at every read.
    if (m_stopping) {
        context->interrupt_callback.callback = [](void* input) {
            const std::function<bool()>& stop = static_cast<const MediaInput*>(input)->m_stopping;
            return stop && stop() ? 1 : 0;
        };
        context->interrupt_callback.opaque = this;
    }
    const int rc = avformat_open_input(&context, url.constData(), format, &options.d);
    if (rc >= 0) // avformat_open_input frees the context on failure
        m_context.reset(context);
    return rc;
}

// Why libav cannot open the file at `url`, after it answered `rc`. Probing reads the file's
// first bytes and opens nothing else.
//
// A file named as a movie in a container we open starts with that container's header. When
// libav only guesses another kind there (start codes of a raw video stream found in the
// pictures after a lost header: a score below certainty), the start is what is lost, and
// naming the guess as a container would send the user after the wrong fault. Where that raw
// stream's first picture is whole and timed, only the header was lost: `intactStream` is set
// to it, to be read as ffmpeg reads it. A kind libav is sure of, and we do not open, is
// named; a file where it finds none is no media.
MediaError MediaInput::openFailure(
    const QString& path, const QByteArray& url, int rc, const AVInputFormat** intactStream)
{
    if (rc == AVERROR(EACCES) || rc == AVERROR(EPERM) || rc == AVERROR(ENOENT) || rc == AVERROR(ELOOP))
        return pathFailure(AVUNERROR(rc), url.mid(int(qstrlen("file:"))));
    Dictionary options;
    av_dict_set(&options.d, "protocol_whitelist", "file", 0);
    AVIOContext* io = nullptr;
    const int opened = avio_open2(&io, url.constData(), AVIO_FLAG_READ, nullptr, &options.d);
    if (opened < 0)
        return MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
    const IoContextPtr file(io);
    if (avio_size(file.get()) == 0)
        return MediaError(MediaError::Kind::empty, QStringLiteral("The file is empty."));
    const AVInputFormat* format = nullptr;
    const int score = av_probe_input_buffer2(file.get(), &format, url.constData(), nullptr, 0, 0);
    if (score < 0 || !format)
        return MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
    if (av_match_list(format->name, MediaInput::kFormatWhitelist, ',') > 0) {
        // Only a file libav is sure is a movie (its first box says so) is taken for one cut short.
        if (score >= AVPROBE_SCORE_MAX && !std::strcmp(format->name, kMovieFormat) && endsBeforeIndex(file.get()))
            return MediaError(MediaError::Kind::truncated,
                QStringLiteral("The file ends before its index: it was not completely written."));
        return MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
    }
    if (score < AVPROBE_SCORE_MAX && av_match_ext(url.constData(), MediaInput::kMovieSuffixes)) {
        try {
            if (av_match_list(format->name, kRawVideoFormats, ',') > 0
                && MediaInput(path, {}, format, false).picturesStartIntact())
                *intactStream = format;
        } catch (const MediaError&) {
        }
        return MediaError(MediaError::Kind::unreadableStart, QStringLiteral("The start of the file cannot be read."));
    }
    return MediaError::unsupported(QString::fromLatin1(format->name));
}

// Whether the first video packet decodes, on its own, into a keyframe: the stream starts
// where a picture does, not in the middle of one or after its reference is lost. Its packet
// must carry a time, as every reader here places pictures by their packets' times: libav
// gives none to a raw H.264 or HEVC stream.
bool MediaInput::picturesStartIntact() const
{
    const int video = av_find_best_stream(m_context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return false;
    PacketPtr packet = makePacket();
    do {
        av_packet_unref(packet.get());
        if (!read(packet.get()))
            return false;
    } while (packet->stream_index != video);
    if (packet->pts == AV_NOPTS_VALUE && packet->dts == AV_NOPTS_VALUE)
        return false;
    MediaDecoder decoder(m_context->streams[video]);
    FramePtr frame = makeFrame();
    if (!decoder.send(packet.get()) || !decoder.send(nullptr) || !decoder.receive(frame.get()))
        return false;
    return decoder.refusal().isEmpty() && (frame->key_frame || frame->pict_type == AV_PICTURE_TYPE_I);
}

// Decodes each unsized video stream from the file's start on a second opening, so that this
// one stays where it is, until its first picture comes or the file ends. Packets the decoder
// refuses on the way are those it cannot decode before its parameters come.
void MediaInput::searchPictures()
{
    struct Search {
        std::unique_ptr<MediaDecoder> decoder;
        int64_t packets = 0;
        bool found = false;
    };
    std::map<int, Search> searches;
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        if (!isUnsizedVideo(m_context->streams[i]))
            continue;
        try {
            searches[int(i)].decoder = std::make_unique<MediaDecoder>(m_context->streams[i]);
        } catch (const MediaError&) {
            searches.erase(int(i)); // left to whoever decodes it, to fail there
        }
    }
    if (searches.empty())
        return;

    const MediaInput reading(m_path, m_stopping, m_context->iformat, false);
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    size_t searching = searches.size();
    const auto found = [&](int index, Search& search) {
        adoptPicture(m_context->streams[index]->codecpar, frame.get());
        search.found = true;
        --searching;
    };
    while (searching > 0 && reading.read(packet.get())) {
        if (m_stopping && m_stopping())
            throw MediaError(MediaError::Kind::cannotRead, QStringLiteral("Stopped while reading."));
        const auto search = searches.find(packet->stream_index);
        if (search != searches.end() && !search->second.found) {
            ++search->second.packets;
            search->second.decoder->send(packet.get());
            if (search->second.decoder->receive(frame.get()))
                found(search->first, search->second);
        }
        av_packet_unref(packet.get());
    }
    for (auto& [index, search] : searches) {
        if (search.found)
            continue;
        search.decoder->send(nullptr);
        if (search.decoder->receive(frame.get()))
            found(index, search);
        else
            m_pictureless[index] = { search.packets, search.decoder->refusal() };
    }
}

std::optional<MediaInput::Pictureless> MediaInput::pictureless(int streamIndex) const
{
    const auto found = m_pictureless.find(streamIndex);
    return found == m_pictureless.end() ? std::nullopt : std::optional(found->second);
}

double MediaInput::startTime() const
{
    const int64_t start = m_context->start_time;
    return start == AV_NOPTS_VALUE ? 0.0 : double(start) / AV_TIME_BASE;
}

bool MediaInput::read(AVPacket* packet) const
{
    int stalls = 0;
    int64_t lastPosition = -1;
    for (;;) {
        const int rc = av_read_frame(m_context.get(), packet);
        if (rc >= 0)
            return true;
        if (rc == AVERROR_EOF)
            return false;
        if (rc != AVERROR(EAGAIN))
            MediaError::check(rc);
        const int64_t position = m_context->pb ? avio_tell(m_context->pb) : -1;
        stalls = position == lastPosition ? stalls + 1 : 0;
        lastPosition = position;
        if (stalls >= kStallLimit)
            throw MediaError(MediaError::Kind::cannotRead,
                QStringLiteral("The file cannot be read on from byte %1: %2")
                    .arg(position)
                    .arg(MediaError::describe(rc)));
    }
}
