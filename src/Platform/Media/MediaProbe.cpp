#include "Platform/Media/MediaProbe.h"

#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>

namespace {

// The display matrix says how to turn the stored picture to show it; we want the clockwise
// quarter turns, as the player applies them.
void readOrientation(const AVStream* stream, VideoStreamInfo& info)
{
    const auto* matrix
        = reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return;
    const double rotation = av_display_rotation_get(matrix); // counter-clockwise degrees
    if (!std::isfinite(rotation))
        return;
    long turns = std::lround(-rotation / 90.0) % 4;
    if (turns < 0)
        turns += 4;
    info.quarterTurns = int(turns);
    // A negative determinant of the 2x2 part means a mirror image.
    const double det = double(matrix[0]) * matrix[4] - double(matrix[1]) * matrix[3];
    info.mirrored = det < 0;
}

double frameRate(const AVStream* stream)
{
    for (const AVRational r : { stream->avg_frame_rate, stream->r_frame_rate }) {
        if (r.num > 0 && r.den > 0)
            return av_q2d(r);
    }
    return 0;
}

} // namespace

namespace MediaProbe {

MediaInfo probe(const QString& path)
{
    return describe(MediaInput(path));
}

MediaInfo describe(const MediaInput& input)
{
    const AVFormatContext* fmt = input.context();
    MediaInfo info;
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.duration = double(fmt->duration) / AV_TIME_BASE;

    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream* stream = fmt->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !info.video
            && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            VideoStreamInfo video;
            video.streamIndex = int(i);
            video.width = par->width;
            video.height = par->height;
            video.frameRate = frameRate(stream);
            readOrientation(stream, video);
            info.video = video;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && avcodec_find_decoder(par->codec_id)
            && par->sample_rate > 0 && par->ch_layout.nb_channels > 0) {
            info.audio.push_back({ int(i), par->sample_rate, par->ch_layout.nb_channels });
        }
    }
    if (!info.duration && info.video) {
        const AVStream* stream = fmt->streams[info.video->streamIndex];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            info.duration = double(stream->duration) * av_q2d(stream->time_base);
    }
    return info;
}

} // namespace MediaProbe
