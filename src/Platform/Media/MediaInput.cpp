#include "Platform/Media/MediaInput.h"

#include "Platform/Media/MediaError.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/avstring.h>
}

#include <sys/stat.h>

namespace {

// How often libav may answer "try again" without having moved through the file before the
// file counts as unreadable there: a damaged stretch is searched through in a few dozen.
constexpr int kStallLimit = 1000;

// Why libav cannot open the file at `url`, after it answered `rc`. Probing reads the file's
// first bytes and opens nothing else.
//
// A file named as a movie in a container we open starts with that container's header. When
// libav only guesses another kind there (start codes of a raw video stream found in the
// pictures after a lost header: a score below certainty), the start is what is lost, and
// naming the guess as a container would send the user after the wrong fault. A kind libav is
// sure of, and we do not open, is named; a file where it finds none is no media.
MediaError openFailure(const QByteArray& url, int rc)
{
    Dictionary options;
    av_dict_set(&options.d, "protocol_whitelist", "file", 0);
    AVIOContext* io = nullptr;
    if (avio_open2(&io, url.constData(), AVIO_FLAG_READ, nullptr, &options.d) < 0)
        return MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
    const IoContextPtr file(io);
    const AVInputFormat* format = nullptr;
    const int score = av_probe_input_buffer2(file.get(), &format, url.constData(), nullptr, 0, 0);
    if (score < 0 || !format || av_match_list(format->name, MediaInput::kFormatWhitelist, ',') > 0)
        return MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
    if (score < AVPROBE_SCORE_MAX && av_match_ext(url.constData(), MediaInput::kMovieSuffixes))
        return MediaError(MediaError::Kind::unreadableStart, QStringLiteral("The start of the file cannot be read."));
    return MediaError::unsupported(QString::fromLatin1(format->name));
}

} // namespace

QByteArray MediaInput::localFilePath(const QString& path)
{
    struct stat st { };
    const QByteArray local = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (path.isEmpty() || ::stat(local.constData(), &st) != 0)
        throw MediaError(MediaError::Kind::notFound, QStringLiteral("The file does not exist."));
    if (!S_ISREG(st.st_mode))
        throw MediaError(MediaError::Kind::notRegularFile, QStringLiteral("The path is not a regular file."));
    return local;
}

MediaInput::MediaInput(const QString& path, const std::function<bool()>& stopping)
    : m_path(path)
    , m_stopping(stopping)
{
    const QByteArray local = localFilePath(path);

    Dictionary options;
    av_dict_set(&options.d, "protocol_whitelist", "file", 0);
    av_dict_set(&options.d, "format_whitelist", kFormatWhitelist, 0);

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
    // The file: prefix keeps a name such as "concat:a|b" or "http:..." a plain file name.
    const QByteArray url = "file:" + local;
    int rc = avformat_open_input(&context, url.constData(), nullptr, &options.d);
    if (rc < 0) // avformat_open_input frees the context on failure
        throw openFailure(url, rc);
    m_context.reset(context);

    rc = avformat_find_stream_info(context, nullptr);
    m_stopping = {};
    MediaError::check(rc);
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
