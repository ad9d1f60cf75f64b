/*
 * Opens an output container on a local file, sets up a video encoder and, when one opens, an AAC
 * encoder, then turns frames into packets that the muxer interleaves into the file. The calls run
 * in order: constructor, addVideo and addAudio, writeHeader, then encodeVideo and encodeAudio,
 * flushVideo, and finally finish. Each packet is rescaled from its encoder's clock to its
 * stream's, checked against what an MP4 or MOV file can hold, and written under m_muxMutex, so a
 * video thread and an audio thread never enter the muxer at once.
 */
#include "Platform/Media/MediaWriter.h"

#include "Platform/Media/AudioMixer.h"
#include "Platform/Media/MediaError.h"

#include <QFile>

MediaWriter::MediaWriter(const QString& path, const char* container)
    : m_videoPacket(makePacket())
    , m_audioPacket(makePacket())
{
    AVFormatContext* output = nullptr;
    int rc = avformat_alloc_output_context2(&output, nullptr, container, nullptr);
    if (rc < 0 || !output)
        throw MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
    m_output.reset(output);
    // The "file:" prefix and a whitelist naming only the file protocol keep avio_open2 from
    // treating the path as any other kind of URL.
    const QByteArray url = "file:" + QFile::encodeName(path);
    Dictionary options;
    av_dict_set(&options.d, "protocol_whitelist", "file", 0);
    rc = avio_open2(&m_output->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, &options.d);
    if (rc < 0)
        throw MediaError(MediaError::Kind::cannotOpen, MediaError::describe(rc));
}

MediaWriter::~MediaWriter() = default;

void MediaWriter::addVideo(const VideoSettings& s, AVRational timeBase)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(s.encoder);
    if (!codec)
        throw MediaError(MediaError::Kind::cannotOpen, QStringLiteral("Encoder not found."));
    m_video.reset(avcodec_alloc_context3(codec));
    if (!m_video)
        throw std::bad_alloc();
    AVCodecContext* c = m_video.get();
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = s.format;
    c->time_base = timeBase;
    c->framerate = s.frameRate;
    c->sample_aspect_ratio = { 1, 1 };
    c->colorspace = s.matrix;
    c->color_range = s.range;
    c->color_primaries = s.primaries;
    c->color_trc = s.transfer;
    c->field_order = s.fields.tag();
    if (s.fields.interlaced)
        c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    // Zero lets libavcodec choose how many threads to use.
    c->thread_count = 0;
    if (s.codecTag)
        c->codec_tag = s.codecTag;
    // Containers that want codec headers once, in the stream description, get them from the
    // encoder's extradata rather than repeated in the stream.
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Dictionary options;
    for (const auto& [key, value] : s.options)
        av_dict_set(&options.d, key.c_str(), value.c_str(), 0);
    MediaError::check(avcodec_open2(c, codec, &options.d));

    m_videoStream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_videoStream)
        throw std::bad_alloc();
    // This runs after avcodec_open2 so that the extradata the opened encoder produced is copied
    // into the stream.
    MediaError::check(avcodec_parameters_from_context(m_videoStream->codecpar, c));
    m_videoStream->time_base = c->time_base;
    m_videoStream->avg_frame_rate = s.frameRate;
    if (s.codecTag)
        m_videoStream->codecpar->codec_tag = s.codecTag;
}

bool MediaWriter::addAudio()
{
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return false;
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        throw std::bad_alloc();
    AVCodecContext* c = context.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = AudioMixer::kSampleRate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = 192000;
    c->time_base = { 1, AudioMixer::kSampleRate };
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // On failure m_audio stays empty, so hasAudio() is false and encodeAudio() does nothing.
    if (avcodec_open2(c, codec, nullptr) < 0)
        return false;
    m_audioStream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_audioStream)
        throw std::bad_alloc();
    MediaError::check(avcodec_parameters_from_context(m_audioStream->codecpar, c));
    m_audioStream->time_base = c->time_base;
    // The context is kept only once its stream exists, so m_audio and m_audioStream are set
    // together.
    m_audio = std::move(context);
    return true;
}

void MediaWriter::writeHeader()
{
    Dictionary options;
    // The movie's clock places each track's start (an edit list's empty edit) and counts in
    // milliseconds unless told otherwise: video that starts 21.333 ms in would start 21 ms in,
    // a third of a millisecond before its sound. The video's own ticks hold its start exactly.
    if (m_videoStream)
        av_dict_set_int(&options.d, "movie_timescale", m_video->time_base.den, 0);
    MediaError::check(avformat_write_header(m_output.get(), &options.d));
    m_headerWritten = true;
}

bool MediaWriter::drain(AVCodecContext* encoder, AVStream* stream, const std::function<bool()>& stop)
{
    // The encoder picks its own packet buffer and its own last-DTS record, so the video and audio
    // threads never share either.
    const bool video = encoder == m_video.get();
    AVPacket* packet = video ? m_videoPacket.get() : m_audioPacket.get();
    for (;;) {
        if (stop && stop())
            return false;
        const int rc = avcodec_receive_packet(encoder, packet);
        // EAGAIN means the encoder needs more frames, and EOF means a flushed encoder is empty;
        // either way this drain is done.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        MediaError::check(rc);
        // The muxer may have changed the stream's time base in writeHeader, so packets are
        // converted from the encoder's ticks to the stream's.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        checkTimes(packet, stream, video ? m_videoDts : m_audioDts);
        // Only the write is locked, so one thread can keep encoding while the other writes.
        std::lock_guard lock(m_muxMutex);
        MediaError::check(av_interleaved_write_frame(m_output.get(), packet)); // takes the packet's data
    }
}

// An MP4 or MOV file keeps how long a frame shows after it is decoded in 28 bits of its track's
// clock (readers refuse more, FFmpeg's among them: "CTTS invalid"), and the time from one frame's
// decoding to the next's in 31 (beyond that the muxer moves the time). A long pause between two
// frames of the source can need more.
void MediaWriter::checkTimes(const AVPacket* packet, const AVStream* stream, std::optional<int64_t>& previousDts) const
{
    // This is 268,435,455 ticks; on a 1/90000 clock that is about 2,982.6 s between a frame's
    // decoding and its showing.
    constexpr int64_t kLongestShowDelay = (int64_t(1) << 28) - 1;
    constexpr int64_t kLongestStep = INT32_MAX;
    const auto refuse = [&](int64_t ticks, int64_t limit) {
        const double unit = av_q2d(stream->time_base);
        throw MediaError(MediaError::Kind::cannotRead,
            QStringLiteral("Two frames lie %1 s apart, more than the %2 file can hold (%3 s).")
                .arg(double(ticks) * unit, 0, 'f', 2)
                .arg(QLatin1String(m_output->oformat->name))
                .arg(double(limit) * unit, 0, 'f', 2));
    };
    // A frame's show delay is its pts minus its dts, and it is checked only when both are known.
    if (packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->pts - packet->dts > kLongestShowDelay)
        refuse(packet->pts - packet->dts, kLongestShowDelay);
    if (packet->dts == AV_NOPTS_VALUE)
        return;
    // The first timed packet of a stream has nothing to step from, so only later ones are checked.
    if (previousDts && packet->dts - *previousDts > kLongestStep)
        refuse(packet->dts - *previousDts, kLongestStep);
    previousDts = packet->dts;
}

void MediaWriter::encodeVideo(const AVFrame* frame)
{
    MediaError::check(avcodec_send_frame(m_video.get(), frame));
    // Without a stop callback drain always returns true, so the result is not needed here.
    drain(m_video.get(), m_videoStream);
}

bool MediaWriter::flushVideo(const std::function<bool()>& stop)
{
    // A null frame puts the encoder into draining mode, so drain runs until it reports EOF.
    MediaError::check(avcodec_send_frame(m_video.get(), nullptr));
    return drain(m_video.get(), m_videoStream, stop);
}

void MediaWriter::encodeAudio(const AVFrame* frame)
{
    if (!m_audio)
        return;
    MediaError::check(avcodec_send_frame(m_audio.get(), frame));
    drain(m_audio.get(), m_audioStream);
}

void MediaWriter::finish()
{
    // The lock keeps the trailer from being written while the other thread is writing a packet;
    // avio_closep also clears pb.
    std::lock_guard lock(m_muxMutex);
    MediaError::check(av_write_trailer(m_output.get()));
    MediaError::check(avio_closep(&m_output->pb));
}
