/*
 * Builds MediaError exceptions: the message becomes the std::runtime_error text, describe turns a
 * libav error code into libav's own text, and check throws with that text for any negative code.
 */
#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

MediaError::MediaError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
{
}

MediaError MediaError::unsupported(const QString& container)
{
    MediaError error(Kind::unsupportedContainer, QStringLiteral("The %1 container is not supported.").arg(container));
    // Kept apart from the message, so container() gives the bare name.
    error.m_container = container;
    return error;
}

QString MediaError::describe(int averror)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return QString::fromUtf8(text);
}

void MediaError::check(int rc, Kind kind)
{
    if (rc < 0)
        throw MediaError(kind, describe(rc));
}
