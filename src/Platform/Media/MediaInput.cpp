#include "Platform/Media/MediaInput.h"

#include "Platform/Media/MediaError.h"

#include <QFileInfo>

#include <sys/stat.h>

QByteArray MediaInput::localFilePath(const QString& path)
{
    struct stat st {};
    const QByteArray local = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (path.isEmpty() || ::stat(local.constData(), &st) != 0)
        throw MediaError(MediaError::Kind::notFound, QStringLiteral("The file does not exist."));
    if (!S_ISREG(st.st_mode))
        throw MediaError(MediaError::Kind::notRegularFile, QStringLiteral("The path is not a regular file."));
    return local;
}

MediaInput::MediaInput(const QString& path)
    : m_path(path)
{
    const QByteArray local = localFilePath(path);

    Dictionary options;
    av_dict_set(&options.d, "protocol_whitelist", "file", 0);
    av_dict_set(&options.d, "format_whitelist", kFormatWhitelist, 0);

    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        throw std::bad_alloc();
    // The file: prefix keeps a name such as "concat:a|b" or "http:..." a plain file name.
    const QByteArray url = "file:" + local;
    int rc = avformat_open_input(&context, url.constData(), nullptr, &options.d);
    if (rc < 0) // avformat_open_input frees the context on failure
        throw MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
    m_context.reset(context);

    rc = avformat_find_stream_info(context, nullptr);
    MediaError::check(rc);
}

double MediaInput::startTime() const
{
    const int64_t start = m_context->start_time;
    return start == AV_NOPTS_VALUE ? 0.0 : double(start) / AV_TIME_BASE;
}
