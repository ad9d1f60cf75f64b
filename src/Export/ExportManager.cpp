#include "Export/ExportManager.h"

#include "Export/ExportError.h"
#include "Export/FrameDrawing.h"
#include "Export/ScoreboardSprites.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Models/ScoreTimeline.h"
#include "Platform/BoundedQueue.h"
#include "Platform/Media/AudioMixer.h"
#include "Platform/Media/FramePool.h"
#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/MediaWriter.h"
#include "Platform/Media/VideoShaper.h"
#include "Platform/Media/YuvOverlay.h"
#include "Utils/CrashReporting/CrashReporter.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Frames in flight between decoding, drawing and encoding: enough to keep every stage
// busy, few enough to keep memory flat.
constexpr size_t kQueueDepth = 8;
constexpr double kTimeEpsilon = 1e-6;

const QString kEmptySpan = QStringLiteral("The time range to export is empty or unknown.");

[[noreturn]] void fail(const QString& message)
{
    throw ExportError::exportFailed(message);
}

// "Reader failed: " and the like, followed by libav's text or "unknown".
[[noreturn]] void fail(const QString& prefix, const QString& detail)
{
    fail(prefix + (detail.isEmpty() ? QStringLiteral("unknown") : detail));
}

// The output file and its temporary twin. The final name is reserved at once (created
// empty, exclusively), so that no other export can take it; the video is written to the
// temporary file and renamed over the reservation only when complete. Unless committed,
// both are removed.
class OutputFiles {
public:
    explicit OutputFiles(const QString& desired)
    {
        const QFileInfo info(desired);
        const QString folder = info.absolutePath();
        const QString base = info.completeBaseName();
        const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
        m_final = reserve([&](int n) {
            return folder + QLatin1Char('/') + (n == 1 ? info.fileName() : base + QStringLiteral("_%1").arg(n) + suffix);
        });
        const QString finalName = QFileInfo(m_final).fileName();
        m_temporary = reserve([&](int n) {
            return folder + QStringLiteral("/.") + finalName + (n == 1 ? QString() : QStringLiteral("-%1").arg(n))
                + QStringLiteral(".part");
        });
    }
    ~OutputFiles()
    {
        if (!m_committed) {
            ::unlink(QFile::encodeName(m_temporary).constData());
            ::unlink(QFile::encodeName(m_final).constData());
        }
    }
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    const QString& temporaryPath() const { return m_temporary; }
    const QString& finalPath() const { return m_final; }

    void commit()
    {
        if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_final).constData()) != 0)
            fail(QStringLiteral("Writer error: "), QString::fromLocal8Bit(std::strerror(errno)));
        m_committed = true;
    }

private:
    template <typename NameFor>
    static QString reserve(NameFor nameFor)
    {
        for (int n = 1; n < 100000; ++n) {
            const QString path = nameFor(n);
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                return path;
            }
            if (errno != EEXIST)
                break;
        }
        fail(QStringLiteral("Could not create AVAssetWriter."));
    }

    QString m_final, m_temporary;
    bool m_committed = false;
};

struct DecodedFrame {
    FramePtr frame;
    double time = 0; // seconds on the source timeline: the score is resolved here
    int64_t outputPts = 0; // in the video stream's time base, the span starting at 0
};

// The decode and draw threads of one export, the queues between them and the first failure
// of either. Stopping closes the queues, so that no thread stays blocked on a full or
// empty one; the threads are always joined before anything they use goes away.
class Workers {
public:
    BoundedQueue<DecodedFrame> decoded { kQueueDepth };
    BoundedQueue<FramePtr> composed { kQueueDepth };
    std::atomic<bool> stopping { false };

    ~Workers()
    {
        halt();
        join();
    }

    void run(std::function<void()> body)
    {
        m_threads.emplace_back([this, body = std::move(body)] {
            try {
                body();
            } catch (...) {
                {
                    std::lock_guard lock(m_mutex);
                    if (!m_error)
                        m_error = std::current_exception();
                }
                halt();
            }
        });
    }

    void halt()
    {
        stopping = true;
        decoded.close();
        composed.close();
    }

    void join()
    {
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }

    void rethrowFailure()
    {
        std::lock_guard lock(m_mutex);
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

struct AudioTrack {
    int streamIndex = -1;
    std::unique_ptr<MediaDecoder> decoder;
    AVRational timeBase {};
    int sampleRate = 0;
    int64_t startPts = 0;
    bool done = false;
};

int64_t timestampOf(const AVPacket* packet)
{
    return packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
}

// The whole export; exportVideo only adds the crash-report hand-off.
QString runSync(const QString& videoPath, const QString& outputPath, ExportFormat format, ExportPreset preset,
    const std::vector<Marker>& markers, const SportScoreState& initialScore, const ScoreboardRenderer& scoreboard,
    QPointF scoreboardPosition, double scoreboardUserScale, double trimStart, std::optional<double> trimEnd,
    const std::optional<QString>& watermarkPath, WatermarkCorner watermarkCorner,
    const ExportManager::IsCancelled& isCancelled, const ExportManager::OnProgress& onProgress)
{
    const auto cancelled = [&] { return isCancelled && isCancelled(); };
    const auto report = [&](double value) {
        if (onProgress)
            onProgress(value);
    };

    // ---- The source ------------------------------------------------------------------
    std::unique_ptr<MediaInput> input;
    try {
        input = std::make_unique<MediaInput>(videoPath);
    } catch (const MediaError&) {
        fail(QStringLiteral("Could not create AVAssetReader."));
    }
    const MediaInfo info = MediaProbe::describe(*input);
    if (!info.video)
        throw ExportError::noVideoTrack();
    const VideoStreamInfo& video = *info.video;
    AVFormatContext* demuxer = input->context();
    const AVStream* videoStream = demuxer->streams[video.streamIndex];
    const AVCodecParameters* videoPar = videoStream->codecpar;
    if (video.width <= 0 || video.height <= 0)
        fail(QStringLiteral("Reader failed: "), QString());

    const QSize oriented(video.orientedWidth(), video.orientedHeight());
    const std::optional<QSizeF> target = targetSize(preset);
    QSize outputSize = target ? QSize(int(target->width()), int(target->height())) : oriented;
    // 4:2:0 and 4:2:2 encoders need even sizes.
    outputSize = QSize(std::max(2, outputSize.width() & ~1), std::max(2, outputSize.height() & ~1));

    const double duration = info.duration.value_or(std::nan(""));
    double spanStart = std::isfinite(trimStart) ? std::max(0.0, trimStart) : std::nan("");
    double spanEnd = trimEnd ? *trimEnd : duration;
    if (std::isfinite(duration)) {
        spanStart = std::min(spanStart, duration);
        spanEnd = std::min(spanEnd, duration);
    }
    if (!std::isfinite(spanStart) || !std::isfinite(spanEnd) || spanEnd <= spanStart)
        fail(kEmptySpan);
    const double frameRate = video.frameRate > 0 ? video.frameRate : 30.0;
    const int64_t expectedFrames = std::max<int64_t>(1, int64_t(std::floor((spanEnd - spanStart) * frameRate)));

    std::unique_ptr<MediaDecoder> videoDecoder;
    try {
        videoDecoder = std::make_unique<MediaDecoder>(videoStream);
    } catch (const MediaError&) {
        fail(QStringLiteral("Cannot add video output."));
    }

    // Audio streams that cannot be decoded or mixed are left out, as is all audio when the
    // mix cannot be built.
    const int64_t startUs = demuxer->start_time == AV_NOPTS_VALUE ? 0 : demuxer->start_time;
    std::vector<AudioTrack> audio;
    std::vector<AudioMixer::Input> mixInputs;
    for (const AudioStreamInfo& a : info.audio) {
        const AVStream* stream = demuxer->streams[a.streamIndex];
        try {
            AudioTrack track;
            track.streamIndex = a.streamIndex;
            track.decoder = std::make_unique<MediaDecoder>(stream);
            track.timeBase = stream->time_base;
            track.sampleRate = a.sampleRate;
            track.startPts = av_rescale_q(startUs, AV_TIME_BASE_Q, stream->time_base);
            const AVCodecContext* c = track.decoder->context();
            mixInputs.push_back({ c->sample_rate, c->sample_fmt, c->ch_layout });
            audio.push_back(std::move(track));
        } catch (const MediaError&) {
        }
    }
    std::unique_ptr<AudioMixer> mixer;
    if (!audio.empty()) {
        try {
            mixer = std::make_unique<AudioMixer>(mixInputs, spanStart, spanEnd);
        } catch (const MediaError&) {
            audio.clear();
        }
    }

    // ---- The output ------------------------------------------------------------------
    OutputFiles files(outputPath);
    std::unique_ptr<MediaWriter> writer;
    try {
        writer = std::make_unique<MediaWriter>(files.temporaryPath(), containerName(format));
    } catch (const MediaError&) {
        fail(QStringLiteral("Could not create AVAssetWriter."));
    }

    const AVPixelFormat encoderFormat = format == ExportFormat::prores ? AV_PIX_FMT_YUV422P10LE : AV_PIX_FMT_YUV420P;
    VideoShaper::Geometry geometry;
    geometry.quarterTurns = video.quarterTurns;
    geometry.outputWidth = outputSize.width();
    geometry.outputHeight = outputSize.height();
    geometry.picture = FrameDrawing::fitRectEven(oriented, outputSize);
    geometry.format = encoderFormat;
    // Frames that need no shaping keep their range; shaped ones are converted to limited.
    const bool passThrough
        = !VideoShaper::needed(geometry, AVPixelFormat(videoPar->format), videoPar->width, videoPar->height);
    geometry.outputRange
        = passThrough && videoPar->color_range == AVCOL_RANGE_JPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    const AVColorSpace matrix
        = YuvOverlay::effectiveMatrix(videoPar->color_space, oriented.width(), oriented.height());

    MediaWriter::VideoSettings settings;
    settings.encoder = encoderName(format);
    settings.width = outputSize.width();
    settings.height = outputSize.height();
    settings.format = encoderFormat;
    settings.timeBase = videoStream->time_base;
    settings.frameRate = videoStream->avg_frame_rate.num > 0 ? videoStream->avg_frame_rate : videoStream->r_frame_rate;
    settings.matrix = matrix;
    settings.range = geometry.outputRange;
    settings.primaries = videoPar->color_primaries;
    settings.transfer = videoPar->color_trc;
    if (format == ExportFormat::hevc) {
        settings.codecTag = MKTAG('h', 'v', 'c', '1'); // what QuickTime-family players accept
        settings.options = { { "x265-params", "log-level=error" } };
    } else if (format == ExportFormat::prores) {
        settings.options = { { "profile", "standard" }, { "vendor", "apl0" } };
    }
    try {
        writer->addVideo(settings);
    } catch (const MediaError&) {
        fail(QStringLiteral("Cannot add video input."));
    }
    if (mixer && !writer->addAudio()) {
        mixer.reset();
        audio.clear();
    }

    if (spanStart > 0) {
        const int64_t seekTo = startUs + int64_t(std::llround(spanStart * AV_TIME_BASE));
        const int rc = av_seek_frame(demuxer, -1, seekTo, AVSEEK_FLAG_BACKWARD);
        if (rc < 0)
            fail(QStringLiteral("Reader failed: "), MediaError::describe(rc));
    }
    try {
        writer->writeHeader();
    } catch (const MediaError& e) {
        fail(QStringLiteral("Writer failed: "), e.message());
    }

    // ---- What goes over every frame, drawn once ----------------------------------------
    std::optional<YuvOverlay> watermark;
    if (watermarkPath) {
        const QImage picture = FrameDrawing::loadWatermark(*watermarkPath);
        if (const auto sprite = FrameDrawing::watermarkSprite(picture, watermarkCorner, outputSize))
            watermark.emplace(sprite->image, sprite->topLeft, encoderFormat, matrix, geometry.outputRange);
    }
    const FrameDrawing::ScoreboardPlacement placement = FrameDrawing::ScoreboardPlacement::make(
        outputSize, oriented.width(), scoreboardPosition, scoreboardUserScale);
    ScoreboardSprites sprites(scoreboard, placement, encoderFormat, matrix, geometry.outputRange);
    const ScoreTimeline timeline(markers);

    // ---- Decode: demux, decode video into the queue, decode, mix and encode audio ------
    const AVRational videoTimeBase = videoStream->time_base;
    const int64_t videoStartPts = av_rescale_q(startUs, AV_TIME_BASE_Q, videoTimeBase);
    const int64_t spanStartPts = std::llround(spanStart / av_q2d(videoTimeBase));
    Workers workers; // declared last: joined before anything its threads use goes away
    workers.run([&] {
        PacketPtr packet = makePacket();
        FramePtr audioFrame = makeFrame();
        FramePtr mixed = makeFrame();
        int64_t lastPts = AV_NOPTS_VALUE;
        bool videoDone = false;

        const auto encodeAudio = [&](const AVFrame* frame) {
            try {
                writer->encodeAudio(frame);
            } catch (const MediaError& e) {
                fail(QStringLiteral("Append failed: "), e.message());
            }
        };
        const auto pumpAudio = [&] {
            while (mixer && mixer->pull(mixed.get())) {
                encodeAudio(mixed.get());
                av_frame_unref(mixed.get());
            }
        };
        // False when the export is stopping.
        const auto takeVideo = [&]() -> bool {
            for (;;) {
                FramePtr frame = makeFrame();
                if (!videoDecoder->receive(frame.get()))
                    return true;
                int64_t pts = frame->best_effort_timestamp;
                if (pts == AV_NOPTS_VALUE)
                    pts = lastPts == AV_NOPTS_VALUE ? videoStartPts
                                                    : lastPts + std::max<int64_t>(1, frame->pkt_duration);
                lastPts = pts;
                const double time = double(pts - videoStartPts) * av_q2d(videoTimeBase);
                const double length = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(videoTimeBase)
                                                              : 1.0 / frameRate;
                // Frames that overlap the span; the one that straddles its start begins it.
                if (time + length <= spanStart + kTimeEpsilon || time >= spanEnd - kTimeEpsilon)
                    continue;
                const int64_t outputPts = std::max<int64_t>(0, pts - videoStartPts - spanStartPts);
                if (!workers.decoded.push({ std::move(frame), time, outputPts }))
                    return false;
            }
        };
        const auto takeAudio = [&](size_t index) {
            AudioTrack& track = audio[index];
            while (track.decoder->receive(audioFrame.get())) {
                int64_t pts = audioFrame->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE)
                    audioFrame->pts = av_rescale_q(pts - track.startPts, track.timeBase, { 1, track.sampleRate });
                mixer->push(index, audioFrame.get());
                av_frame_unref(audioFrame.get());
            }
            pumpAudio();
        };
        const auto endAudio = [&](size_t index) {
            audio[index].done = true;
            audio[index].decoder->send(nullptr);
            takeAudio(index);
            mixer->push(index, nullptr);
            pumpAudio();
        };
        const auto allAudioDone = [&] {
            return std::all_of(audio.begin(), audio.end(), [](const AudioTrack& t) { return t.done; });
        };

        try {
            while (!workers.stopping) {
                av_packet_unref(packet.get());
                const int rc = av_read_frame(demuxer, packet.get());
                if (rc == AVERROR_EOF)
                    break;
                if (rc < 0)
                    fail(QStringLiteral("Reader error: "), MediaError::describe(rc));
                const int64_t ts = timestampOf(packet.get());
                if (packet->stream_index == video.streamIndex) {
                    if (videoDone)
                        continue;
                    const bool pastEnd = ts != AV_NOPTS_VALUE
                        && double(ts - videoStartPts) * av_q2d(videoTimeBase) >= spanEnd - kTimeEpsilon;
                    if (pastEnd) {
                        videoDone = true;
                        videoDecoder->send(nullptr);
                    } else if (!videoDecoder->send(packet.get())) {
                        std::printf("[ExportManager] skipped a damaged video packet\n");
                    }
                    if (!takeVideo())
                        return;
                } else {
                    for (size_t i = 0; i < audio.size(); ++i) {
                        AudioTrack& track = audio[i];
                        if (track.streamIndex != packet->stream_index || track.done)
                            continue;
                        if (ts != AV_NOPTS_VALUE
                            && double(ts - track.startPts) * av_q2d(track.timeBase) >= spanEnd + kTimeEpsilon) {
                            endAudio(i);
                        } else {
                            if (!track.decoder->send(packet.get()))
                                std::printf("[ExportManager] skipped a damaged audio packet\n");
                            takeAudio(i);
                        }
                    }
                }
                if (videoDone && allAudioDone())
                    break;
            }
            if (workers.stopping)
                return;
            if (!videoDone) {
                videoDecoder->send(nullptr);
                if (!takeVideo())
                    return;
            }
            workers.decoded.close(); // the last frame is queued; drawing can finish
            for (size_t i = 0; i < audio.size(); ++i)
                if (!audio[i].done)
                    endAudio(i);
            if (mixer)
                encodeAudio(nullptr);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Reader error: "), e.message());
        }
    });

    // ---- Draw: shape each frame for the encoder, blend the watermark and scoreboard ----
    workers.run([&] {
        VideoShaper shaper(geometry);
        std::unique_ptr<FramePool> pool;
        for (;;) {
            std::optional<DecodedFrame> item = workers.decoded.pop(20ms);
            if (!item) {
                if (workers.decoded.drained() || workers.stopping)
                    break;
                continue;
            }
            const AVFrame* source = item->frame.get();
            FramePtr frame;
            try {
                if (VideoShaper::needed(geometry, AVPixelFormat(source->format), source->width, source->height)) {
                    frame = shaper.shape(source);
                } else if (av_frame_is_writable(item->frame.get())) {
                    frame = std::move(item->frame);
                } else {
                    // The decoder still refers to this picture: draw on a pooled copy.
                    if (!pool)
                        pool = std::make_unique<FramePool>(encoderFormat, source->width, source->height);
                    frame = pool->acquire();
                    av_frame_copy(frame.get(), source);
                    av_frame_copy_props(frame.get(), source);
                }
            } catch (const MediaError& e) {
                fail(QStringLiteral("Append failed: "), e.message());
            }
            frame->pts = item->outputPts;
            frame->pict_type = AV_PICTURE_TYPE_NONE; // let the encoder place its own key frames
            frame->colorspace = matrix;
            frame->color_range = geometry.outputRange;
            if (watermark)
                watermark->blendInto(frame.get());
            const SportScoreState* score = timeline.scoreAt(item->time);
            if (const YuvOverlay* overlay = sprites.overlayFor(score ? score : &initialScore))
                overlay->blendInto(frame.get());
            if (!workers.composed.push(std::move(frame)))
                break;
        }
        workers.composed.close();
    });

    // ---- Encode on the caller's thread, which also polls for cancellation ----------------
    int64_t written = 0;
    int lastPercent = -1;
    int64_t lastPts = INT64_MIN;
    bool stoppedByCaller = false;
    for (;;) {
        if (cancelled()) {
            stoppedByCaller = true;
            break;
        }
        std::optional<FramePtr> frame = workers.composed.pop(10ms);
        if (!frame) {
            if (workers.composed.drained())
                break;
            continue;
        }
        if ((*frame)->pts <= lastPts)
            continue; // a repeated time after a damaged packet: the encoder would refuse it
        lastPts = (*frame)->pts;
        try {
            writer->encodeVideo(frame->get());
        } catch (const MediaError& e) {
            workers.halt();
            fail(QStringLiteral("Append failed: "), e.message());
        }
        ++written;
        const double fraction = double(written) / double(expectedFrames);
        const int percent = int(std::floor(fraction * 100));
        if (percent != lastPercent) {
            lastPercent = percent;
            report(std::min(0.95, fraction));
        }
    }
    if (stoppedByCaller) {
        workers.halt();
        workers.join();
        throw ExportCancelled();
    }
    workers.join();
    workers.rethrowFailure();
    if (cancelled())
        throw ExportCancelled();
    if (written == 0)
        fail(kEmptySpan);

    try {
        writer->encodeVideo(nullptr);
        writer->finish();
    } catch (const MediaError& e) {
        fail(QStringLiteral("Writer error: "), e.message());
    }
    writer.reset();
    files.commit();
    report(1.0);
    return files.finalPath();
}

} // namespace

QString ExportManager::exportVideo(const QString& videoPath, const QString& outputPath, ExportFormat format,
    ExportPreset preset, const std::vector<Marker>& markers, const SportScoreState& initialScore,
    const ScoreboardRenderer& scoreboard, QPointF scoreboardPosition, double scoreboardUserScale, double trimStart,
    std::optional<double> trimEnd, const std::optional<QString>& watermarkPath, WatermarkCorner watermarkCorner,
    const IsCancelled& isCancelled, const OnProgress& onProgress) const
{
    try {
        return runSync(videoPath, outputPath, format, preset, markers, initialScore, scoreboard, scoreboardPosition,
            scoreboardUserScale, trimStart, trimEnd, watermarkPath, watermarkCorner, isCancelled, onProgress);
    } catch (const std::exception& error) {
        // Every failure, cancellation included; the texts carry no file paths.
        CrashReporter::shared().captureError(error, { { QStringLiteral("step"), QStringLiteral("export") } });
        throw;
    }
}

QString ExportManager::exportVideo(const QString& videoPath, const QString& outputPath, ExportFormat format,
    ExportPreset preset, const std::vector<Marker>& markers, const SportScoreState& initialScore,
    const MatchConfig& config, const ScoreboardTemplate& scoreboardTemplate, QPointF scoreboardPosition,
    double scoreboardUserScale, double trimStart, std::optional<double> trimEnd,
    const std::optional<QString>& watermarkPath, WatermarkCorner watermarkCorner, const IsCancelled& isCancelled,
    const OnProgress& onProgress) const
{
    QImage logo;
    if (config.logoURL && config.logoURL->isLocalFile())
        logo = FrameDrawing::loadLogo(config.logoURL->toLocalFile());
    const TemplateScoreboardRenderer scoreboard(scoreboardTemplate, config, logo);
    return exportVideo(videoPath, outputPath, format, preset, markers, initialScore, scoreboard, scoreboardPosition,
        scoreboardUserScale, trimStart, trimEnd, watermarkPath, watermarkCorner, isCancelled, onProgress);
}
