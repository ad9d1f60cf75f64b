/*
 * Sets libav's global log threshold to errors, hiding warnings and notices.
 */
#include "Platform/Media/MediaLibrary.h"

extern "C" {
#include <libavutil/log.h>
}

namespace MediaLibrary {

void initialize()
{
    av_log_set_level(AV_LOG_ERROR);
}

} // namespace MediaLibrary
