#include "Export/ExportManager.h"

#include "Export/ExportAudio.h"
#include "Export/ExportError.h"
#include "Export/ExportPlan.h"
#include "Export/ExportSpan.h"
#include "Export/FrameDrawing.h"
#include "Export/ScoreboardSprites.h"
#include "Export/SpanReader.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Models/ScoreTimeline.h"
#include "Platform/BoundedQueue.h"
#include "Platform/Diagnostics.h"
#include "Platform/Media/FramePool.h"
#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/MediaWriter.h"
#include "Platform/Media/VideoShaper.h"
#include "Platform/Media/YuvOverlay.h"
#include "Platform/StagedFile.h"
#include "Platform/Threads.h"
#include "Templates/TemplateRegistry.h"
#include "Utils/CrashReporting/ErrorReporting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Frames in flight between decoding, drawing and encoding: enough to keep every stage
// busy, few enough to keep memory flat. Huge pictures are held by bytes too: eight 4K
// frames fit, of a 16000 x 16000 source one at a time.
constexpr size_t kQueueDepth = 8;
constexpr size_t kQueueBytes = 256 << 20;
// How long the encoding thread waits for a frame before it asks again whether to stop.
constexpr auto kCancelCheck = 10ms;

const QString kEmptySpan = QStringLiteral("The time range to export is empty or unknown.");

[[noreturn]] void fail(const QString& message, const QString& detail = {})
{
    throw ExportError::exportFailed(message, detail);
}

// "Reader failed: " and the like, followed by the cause or "unknown"; the detail names
// the file.
[[noreturn]] void fail(const QString& prefix, const QString& cause, const QString& file)
{
    const QString text = cause.isEmpty() ? QStringLiteral("unknown") : cause;
    fail(prefix + text, file + QStringLiteral(": ") + text);
}

QString causeOf(const std::system_error& error)
{
    return QString::fromLocal8Bit(error.code().message().c_str());
}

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
    BoundedQueue<DecodedFrame> decoded { kQueueDepth, kQueueBytes,
        [](const DecodedFrame& item) { return frameBytes(item.frame.get()); } };
    BoundedQueue<FramePtr> composed { kQueueDepth, kQueueBytes,
        [](const FramePtr& frame) { return frameBytes(frame.get()); } };
    std::atomic<bool> stopping { false };

    ~Workers()
    {
        halt();
        join();
    }

    void run(std::function<void()> body)
    {
        m_threads.push_back(Threads::start([this, body = std::move(body)] {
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
        }));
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

// What the decoding thread keeps from one packet to the next: the video stream's clock,
// where its frames have got to, and scratch packet and frames used over and over.
struct ReadState {
    int videoIndex = -1;
    AVRational videoTimeBase {};
    int64_t videoStartPts = 0;
    int64_t spanStartPts = 0; // the span's start in the video time base, from the stream's start
    double frameRate = 30.0; // a frame's length where the frame gives none
    int64_t lastPts = AV_NOPTS_VALUE;
    bool videoDone = false;
};

int64_t timestampOf(const AVPacket* packet)
{
    return packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
}

// The scoreboard drawing of an export, given where and at what scale the plan puts it.
using ScoreboardFor = std::function<const ScoreboardRenderer&(const FrameDrawing::ScoreboardPlacement&)>;

// One export, read top-down in run(): open the input, plan, open the output, run the
// pipeline, finish the file, commit it under its name.
class ExportRun {
public:
    ExportRun(const ExportRequest& request, const ScoreboardFor& scoreboard, ExportCancelToken& cancel,
        const ExportManager::OnProgress& onProgress)
        : m_request(request)
        , m_scoreboard(scoreboard)
        , m_cancel(cancel)
        , m_onProgress(onProgress)
    {
    }

    QString run()
    {
        openInput();
        m_plan = ExportPlan::make(m_request, m_source);
        openDecoders();
        openOutput();
        prepareOverlays();
        runPipeline();
        finish();
        return commit();
    }

private:
    bool cancelled() const { return m_cancel.cancelled(); }
    void report(double value) const
    {
        if (m_onProgress)
            m_onProgress(value);
    }
    QString inputFile() const { return m_request.videoPath; }
    QString outputFile() const { return m_request.outputPath; }

    // ---- The source ------------------------------------------------------------------
    void openInput()
    {
        try {
            m_input = std::make_unique<MediaInput>(m_request.videoPath);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Could not create AVAssetReader."), inputFile() + QStringLiteral(": ") + e.message());
        }
        // The length as the import step and the editor read it, measured by reading when
        // the header gives none.
        m_info = MediaProbe::describe(*m_input, [this] { return cancelled(); });
        if (cancelled())
            throw ExportCancelled();
        if (!m_info.video)
            throw ExportError::noVideoTrack(inputFile() + QStringLiteral(": no video stream"));
        m_source = SourceVideo::of(*m_input, m_info);
    }

    // Every audio stream goes into the mix; one that cannot be decoded fails the export by
    // its number rather than vanish from the file.
    void openDecoders()
    {
        AVFormatContext* demuxer = m_input->context();
        try {
            m_videoDecoder = std::make_unique<MediaDecoder>(demuxer->streams[m_info.video->streamIndex]);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Cannot add video output."), inputFile() + QStringLiteral(": ") + e.message());
        }
        m_startUs = demuxer->start_time == AV_NOPTS_VALUE ? 0 : demuxer->start_time;
        m_span = { m_plan.spanStart, m_plan.spanEnd };
        if (m_info.audio.empty())
            return;
        try {
            m_audio = std::make_unique<ExportAudio>(
                *m_input, m_info.audio, m_span, [this](const AVFrame* frame) { encodeAudio(frame); });
        } catch (const MediaError& e) {
            fail(QStringLiteral("Reader failed: "), e.message(), inputFile());
        }
    }

    // ---- The output ------------------------------------------------------------------
    void openOutput()
    {
        try {
            m_file = std::make_unique<StagedFile>(m_request.outputPath);
        } catch (const std::system_error& e) {
            // Its text names the file it could not make, "_2" included when that was the trouble.
            fail(QStringLiteral("Could not create AVAssetWriter."), QString::fromLocal8Bit(e.what()));
        }
        try {
            m_writer = std::make_unique<MediaWriter>(m_file->temporaryPath(), containerName(m_request.format));
        } catch (const MediaError& e) {
            fail(QStringLiteral("Could not create AVAssetWriter."), outputFile() + QStringLiteral(": ") + e.message());
        }
        try {
            m_writer->addVideo(m_plan.video);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Cannot add video input."), outputFile() + QStringLiteral(": ") + e.message());
        }
        if (m_audio && !m_writer->addAudio())
            m_audio.reset();
        try {
            m_writer->writeHeader();
        } catch (const MediaError& e) {
            fail(QStringLiteral("Writer failed: "), e.message(), outputFile());
        }
    }

    // ---- What goes over every frame, drawn once ----------------------------------------
    void prepareOverlays()
    {
        const AVPixelFormat format = m_plan.video.format;
        const VideoColour colour = m_plan.video.colour();
        if (m_request.watermarkPath) {
            // A file that cannot be read as PNG or JPEG is left out.
            const QImage picture = FrameDrawing::loadWatermark(*m_request.watermarkPath, m_plan.outputSize);
            if (const auto sprite
                = FrameDrawing::watermarkSprite(picture, m_request.watermarkCorner, m_plan.outputSize))
                m_watermark.emplace(sprite->image, sprite->topLeft, format, colour);
        }
        m_sprites
            = std::make_unique<ScoreboardSprites>(m_scoreboard(m_plan.scoreboard), m_plan.scoreboard, format, colour);
        m_timeline = std::make_unique<ScoreTimeline>(m_request.markers);
    }

    // ---- Decode, draw and encode on three threads ----------------------------------------
    void runPipeline()
    {
        Workers workers; // joined before anything its threads use goes away
        workers.run([&] { decode(workers); });
        workers.run([&] { draw(workers); });
        const bool stoppedByCaller = encode(workers);
        if (stoppedByCaller)
            workers.halt();
        workers.join(); // otherwise the audio's end may still be on its way to the file
        if (stoppedByCaller)
            throw ExportCancelled();
        workers.rethrowFailure();
        if (cancelled())
            throw ExportCancelled();
        if (m_written == 0)
            fail(kEmptySpan, inputFile() + QStringLiteral(": no frame in the time range"));
    }

    // ---- Decoding, on its own thread ------------------------------------------------------
    // Demuxes, decodes video into the queue, decodes, mixes and encodes audio.
    void decode(Workers& workers)
    {
        startReading();
        try {
            // The input is the decoding thread's from here on.
            SpanReader reader(std::move(m_input), m_read.videoIndex, *m_videoDecoder, m_span);
            reader.start([&] { return workers.stopping.load(); });
            if (readSpan(workers, reader))
                finishReading(workers);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Reader error: "), e.message(), inputFile());
        }
    }

    void startReading()
    {
        const int videoIndex = m_info.video->streamIndex;
        const AVRational timeBase = m_input->context()->streams[videoIndex]->time_base;
        m_read.videoIndex = videoIndex;
        m_read.videoTimeBase = timeBase;
        m_read.videoStartPts = av_rescale_q(m_startUs, AV_TIME_BASE_Q, timeBase);
        m_read.spanStartPts = std::llround(m_plan.spanStart / av_q2d(timeBase));
        m_read.frameRate = m_info.video->frameRate > 0 ? m_info.video->frameRate : 30.0;
    }

    // Reads packets until the input ends or every stream has passed the span's end; false
    // when the export is stopping.
    bool readSpan(Workers& workers, SpanReader& reader)
    {
        while (!workers.stopping) {
            const AVPacket* packet = reader.next();
            if (!packet)
                break;
            if (packet->stream_index == m_read.videoIndex) {
                if (!readVideoPacket(workers, packet))
                    return false;
            } else if (m_audio) {
                m_audio->read(packet);
            }
            if (m_read.videoDone && (!m_audio || m_audio->done()))
                break;
        }
        return !workers.stopping;
    }

    // The video decoder's last frames, then the end of the queue and of every audio track.
    void finishReading(Workers& workers)
    {
        if (!m_read.videoDone) {
            m_videoDecoder->send(nullptr);
            if (!queueVideoFrames(workers))
                return;
        }
        workers.decoded.close(); // the last frame is queued; drawing can finish
        if (m_audio)
            m_audio->finish();
    }

    // A video packet goes to the decoder; the first one past the span's end ends the video
    // instead. False when the export is stopping.
    bool readVideoPacket(Workers& workers, const AVPacket* packet)
    {
        if (m_read.videoDone)
            return true;
        const int64_t ts = timestampOf(packet);
        if (ts != AV_NOPTS_VALUE && m_span.endsBefore(sourceTime(ts))) {
            m_read.videoDone = true;
            m_videoDecoder->send(nullptr);
        } else if (!m_videoDecoder->send(packet)) {
            Diagnostics::print(QStringLiteral("[ExportManager] skipped a damaged video packet"));
        }
        return queueVideoFrames(workers);
    }

    // Queues the decoded frames that overlap the span; false when the export is stopping.
    bool queueVideoFrames(Workers& workers)
    {
        for (;;) {
            FramePtr frame = makeFrame();
            if (!m_videoDecoder->receive(frame.get()))
                return true;
            const int64_t pts = presentationPts(frame.get());
            const double time = sourceTime(pts);
            const double length = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(m_read.videoTimeBase)
                                                          : 1.0 / m_read.frameRate;
            if (!m_span.overlaps(time, length))
                continue;
            const int64_t outputPts = std::max<int64_t>(0, pts - m_read.videoStartPts - m_read.spanStartPts);
            if (!workers.decoded.push({ std::move(frame), time, outputPts }))
                return false;
        }
    }

    // The frame's time in the video stream's time base; a frame without one follows the last.
    int64_t presentationPts(const AVFrame* frame)
    {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = m_read.lastPts == AV_NOPTS_VALUE ? m_read.videoStartPts
                                                   : m_read.lastPts + std::max<int64_t>(1, frame->pkt_duration);
        m_read.lastPts = pts;
        return pts;
    }

    // Seconds on the source's timeline of a time in the video stream's time base.
    double sourceTime(int64_t pts) const { return double(pts - m_read.videoStartPts) * av_q2d(m_read.videoTimeBase); }

    // `frame` null flushes the audio encoder.
    void encodeAudio(const AVFrame* frame)
    {
        try {
            m_writer->encodeAudio(frame);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Append failed: "), e.message(), outputFile());
        }
    }

    // ---- Drawing, then encoding --------------------------------------------------------
    // Shapes each frame for the encoder and blends the watermark and the scoreboard.
    void draw(Workers& workers)
    {
        VideoShaper shaper(m_plan.geometry);
        std::unique_ptr<FramePool> pool;
        // Frames given to the shaper whose pictures are not out yet: the deinterlacer holds
        // one back until it has seen the next.
        std::deque<DecodedFrame> shaping;
        const auto composeShaped = [&] {
            while (!shaping.empty()) {
                FramePtr frame = shaper.receive();
                if (!frame)
                    break;
                if (!compose(workers, std::move(frame), shaping.front()))
                    return false;
                shaping.pop_front();
            }
            return true;
        };
        try {
            while (std::optional<DecodedFrame> item = workers.decoded.pop()) {
                if (workers.stopping)
                    break;
                const AVFrame* source = item->frame.get();
                if (!m_plan.passesThrough(AVPixelFormat(source->format), source->width, source->height)) {
                    shaper.send(source);
                    item->frame.reset(); // the shaper holds its own reference
                    shaping.push_back(std::move(*item));
                    if (!composeShaped())
                        break;
                    continue;
                }
                FramePtr frame;
                if (av_frame_is_writable(item->frame.get())) {
                    frame = std::move(item->frame);
                } else {
                    // The decoder still refers to this picture: draw on a pooled copy.
                    if (!pool)
                        pool = std::make_unique<FramePool>(m_plan.video.format, source->width, source->height);
                    frame = pool->acquire();
                    av_frame_copy(frame.get(), source);
                    av_frame_copy_props(frame.get(), source);
                }
                if (!compose(workers, std::move(frame), *item))
                    break;
            }
            if (!workers.stopping) {
                shaper.send(nullptr);
                composeShaped();
            }
        } catch (const MediaError& e) {
            fail(QStringLiteral("Append failed: "), e.message(), outputFile());
        }
        workers.composed.close();
    }

    // Gives a frame shaped for the encoder its time and fields, blends the watermark and the
    // scoreboard of its score in and hands it on; false when the export is stopping.
    bool compose(Workers& workers, FramePtr frame, const DecodedFrame& item)
    {
        frame->pts = item.outputPts;
        frame->pict_type = AV_PICTURE_TYPE_NONE; // let the encoder place its own key frames
        frame->colorspace = m_plan.video.matrix;
        frame->color_range = m_plan.geometry.outputRange;
        m_plan.video.fields.mark(frame.get());
        if (m_watermark)
            m_watermark->blendInto(frame.get());
        const SportScoreState* score = m_timeline->scoreAt(item.time);
        if (const YuvOverlay* overlay = m_sprites->overlayFor(score ? score : &m_request.initialScore))
            overlay->blendInto(frame.get());
        return workers.composed.push(std::move(frame));
    }

    // Encodes on the caller's thread, which also answers cancellation; true when stopped by it.
    bool encode(Workers& workers)
    {
        int lastPercent = -1;
        int64_t lastPts = INT64_MIN;
        for (;;) {
            if (cancelled())
                return true;
            std::optional<FramePtr> frame = workers.composed.pop(kCancelCheck);
            if (!frame) {
                if (workers.composed.drained())
                    return false;
                continue;
            }
            if ((*frame)->pts <= lastPts)
                continue; // a repeated time after a damaged packet: the encoder would refuse it
            lastPts = (*frame)->pts;
            try {
                m_writer->encodeVideo(frame->get());
            } catch (const MediaError& e) {
                workers.halt();
                fail(QStringLiteral("Append failed: "), e.message(), outputFile());
            }
            ++m_written;
            const double fraction = double(m_written) / double(m_plan.expectedFrames);
            const int percent = int(std::floor(fraction * 100));
            if (percent != lastPercent) {
                lastPercent = percent;
                report(std::min(0.95, fraction));
            }
        }
    }

    // ---- The end ---------------------------------------------------------------------------
    // The encoder's last frames can take seconds (a 4K HEVC look-ahead): a cancellation is
    // answered between them too.
    void finish()
    {
        try {
            if (!m_writer->flushVideo([this] { return cancelled(); }))
                throw ExportCancelled();
            m_writer->finish();
        } catch (const MediaError& e) {
            fail(QStringLiteral("Writer error: "), e.message(), outputFile());
        }
        m_writer.reset();
    }

    // The file is put in place only if the export claims it before it is cancelled; a
    // cancelled export's file is removed with the temporary name.
    QString commit()
    {
        if (!m_cancel.claimFile())
            throw ExportCancelled();
        QString written;
        try {
            written = m_file->publish();
        } catch (const std::system_error& e) {
            fail(QStringLiteral("Writer error: "), causeOf(e), outputFile());
        }
        report(1.0);
        return written;
    }

    const ExportRequest& m_request;
    const ScoreboardFor& m_scoreboard;
    ExportCancelToken& m_cancel;
    const ExportManager::OnProgress& m_onProgress;

    std::unique_ptr<MediaInput> m_input;
    MediaInfo m_info;
    SourceVideo m_source;
    ExportPlan m_plan;
    int64_t m_startUs = 0;
    ExportSpan m_span;
    std::unique_ptr<MediaDecoder> m_videoDecoder;
    std::unique_ptr<ExportAudio> m_audio;
    ReadState m_read; // the decoding thread's alone
    // Declared before the writer: the writer closes its file before the file is removed.
    std::unique_ptr<StagedFile> m_file;
    std::unique_ptr<MediaWriter> m_writer;
    std::optional<YuvOverlay> m_watermark;
    std::unique_ptr<ScoreboardSprites> m_sprites;
    std::unique_ptr<ScoreTimeline> m_timeline;
    int64_t m_written = 0;
};

QString runExport(const ExportRequest& request, const ScoreboardFor& scoreboard, ExportCancelToken& cancel,
    const ExportManager::OnProgress& onProgress)
{
    // Every failure, cancellation included, goes to the crash reporter; the texts it sees
    // carry no file paths.
    const auto handOver = [](const std::exception& error) {
        ErrorReporting::report(error, { { QStringLiteral("step"), QStringLiteral("export") } });
    };
    try {
        return ExportRun(request, scoreboard, cancel, onProgress).run();
    } catch (const ExportCancelled& cancelled) {
        handOver(cancelled);
        throw;
    } catch (...) {
        const ExportError error = ExportError::from(std::current_exception());
        handOver(error);
        throw error;
    }
}

} // namespace

QString ExportManager::exportVideo(const ExportRequest& request, const ScoreboardRenderer& scoreboard,
    ExportCancelToken& cancel, const OnProgress& onProgress) const
{
    return runExport(
        request, [&](const FrameDrawing::ScoreboardPlacement&) -> const ScoreboardRenderer& { return scoreboard; },
        cancel, onProgress);
}

QString ExportManager::exportVideo(
    const ExportRequest& request, ExportCancelToken& cancel, const OnProgress& onProgress) const
{
    const ScoreboardTemplate* scoreboardTemplate = TemplateRegistry::templateFor(request.templateID);
    if (!scoreboardTemplate)
        throw ExportError::exportFailed(QStringLiteral("Unexpected error."), QStringLiteral("unknown template"));
    // The logo is decoded once the plan gives the scale the board is drawn at.
    std::optional<TemplateScoreboardRenderer> scoreboard;
    const auto drawing = [&](const FrameDrawing::ScoreboardPlacement& placement) -> const ScoreboardRenderer& {
        QImage logo;
        if (request.config.logoURL && request.config.logoURL->isLocalFile())
            logo = FrameDrawing::loadLogo(
                request.config.logoURL->toLocalFile(), FrameDrawing::logoSide(placement.scale));
        return scoreboard.emplace(*scoreboardTemplate, request.config, logo);
    };
    return runExport(request, drawing, cancel, onProgress);
}
