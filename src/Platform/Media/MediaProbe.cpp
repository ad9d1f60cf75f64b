#include "Platform/Media/MediaProbe.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/StreamClock.h"
#include "Platform/Media/TimestampReset.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cmath>

namespace {

// The display matrix maps a stored pixel (x, y), y running down, to where it is shown:
// (a x + c y, b x + d y). Players apply it; we want it as a mirror (left-right, applied
// first) and clockwise quarter turns, the nearest such transform when the matrix holds an
// odd angle.
void readOrientation(const AVStream* stream, VideoStreamInfo& info)
{
    const auto* matrix
        = reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return;
    const double a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    if (a == 0 && b == 0 && c == 0 && d == 0)
        return;
    // A negative determinant means a mirror image.
    info.mirrored = a * d - b * c < 0;
    if (std::abs(a) + std::abs(d) >= std::abs(b) + std::abs(c))
        info.quarterTurns = d > 0 ? 0 : 2; // upright or upside down, mirrored or not
    else
        info.quarterTurns = c < 0 ? 1 : 3; // x goes down (clockwise) or up (counter-clockwise)
}

// The pixel aspect the file gives (the container's, else the picture's), reduced; 1:1
// when it gives none, or one no camera makes (beyond 1:10 to 10:1), which would only make
// a picture of absurd size.
void readPixelAspect(AVFormatContext* fmt, AVStream* stream, VideoStreamInfo& info)
{
    AVRational aspect = av_guess_sample_aspect_ratio(fmt, stream, nullptr);
    if (aspect.num <= 0 || aspect.den <= 0)
        return;
    av_reduce(&aspect.num, &aspect.den, aspect.num, aspect.den, 1 << 16);
    const double value = av_q2d(aspect);
    if (!(value >= 0.1 && value <= 10))
        return;
    info.pixelAspectNum = aspect.num;
    info.pixelAspectDen = aspect.den;
}

// The end of the last packet of `path`, read without decoding. A read error ends the
// measurement where the file stops being readable.
std::optional<double> measureDuration(const QString& path, const std::function<bool()>& cancelled)
{
    double end = 0;
    try {
        const MediaInput input(path);
        PacketPtr packet = makePacket();
        for (;;) {
            if (cancelled && cancelled())
                return std::nullopt;
            if (!input.read(packet.get()))
                break;
            const int64_t pts = StreamClock::showOrder(packet.get());
            if (pts != AV_NOPTS_VALUE) {
                const StreamClock clock(input, packet->stream_index);
                end = std::max(end, clock.seconds(pts + std::max<int64_t>(0, packet->duration)));
            }
            av_packet_unref(packet.get());
        }
    } catch (const MediaError&) {
    }
    return end > 0 ? std::optional<double>(end) : std::nullopt;
}

// Whether stream `other` plays with stream `video`: in a file of several programs (a
// transport stream carrying several channels), only a stream of a program the video is in
// does, as ffmpeg picks its sound; in a file without programs, a video in none, or one whose
// programs carry no sound, every one.
bool playsWith(const AVFormatContext* fmt, unsigned video, unsigned other)
{
    bool soundInItsProgram = false;
    for (unsigned p = 0; p < fmt->nb_programs; ++p) {
        const AVProgram* program = fmt->programs[p];
        const unsigned* begin = program->stream_index;
        const unsigned* end = begin + program->nb_stream_indexes;
        if (std::find(begin, end, video) == end)
            continue;
        if (std::find(begin, end, other) != end)
            return true;
        soundInItsProgram = soundInItsProgram || std::any_of(begin, end, [&](unsigned i) {
            return i < fmt->nb_streams && fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        });
    }
    return !soundInItsProgram;
}

} // namespace

namespace MediaProbe {

MediaInfo probe(const QString& path, const std::function<bool()>& cancelled)
{
    return describe(MediaInput(path), cancelled);
}

MediaInfo streams(const MediaInput& input)
{
    AVFormatContext* fmt = input.context();
    MediaInfo info;
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.duration = double(fmt->duration) / AV_TIME_BASE;

    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        AVStream* stream = fmt->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !info.video
            && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            VideoStreamInfo video;
            video.streamIndex = int(i);
            video.width = par->width;
            video.height = par->height;
            video.frameRate = av_q2d(StreamClock::nominalFrameRate(stream));
            video.colour = { par->color_space, par->color_range, par->color_primaries, par->color_trc };
            readOrientation(stream, video);
            readPixelAspect(fmt, stream, video);
            info.video = video;
        }
    }
    // The sound of the video's own program, known once the video is.
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_AUDIO
            || (info.video && !playsWith(fmt, unsigned(info.video->streamIndex), i)))
            continue;
        // Listed even when its format is not known yet: its sound may start after what the
        // probe read. Whoever decodes it learns the format from its frames.
        info.audio.push_back(
            { int(i), par->sample_rate, par->ch_layout.nb_channels, avcodec_find_decoder(par->codec_id) != nullptr });
    }
    // Without a length in the container's header, the longest stream's own.
    if (!info.duration) {
        double longest = 0;
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            const AVStream* stream = fmt->streams[i];
            if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
                longest = std::max(longest, double(stream->duration) * av_q2d(stream->time_base));
        }
        if (longest > 0)
            info.duration = longest;
    }
    return info;
}

MediaInfo describe(const MediaInput& input, const std::function<bool()>& cancelled)
{
    MediaInfo info = streams(input);
    if (info.video) {
        if (const auto reset = TimestampReset::find(input, info.video->streamIndex, cancelled))
            throw reset->error();
    }
    if (!info.duration)
        info.duration = measureDuration(input.path(), cancelled);
    return info;
}

} // namespace MediaProbe
