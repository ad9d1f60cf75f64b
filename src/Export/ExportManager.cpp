#include "Export/ExportManager.h"

#include "Export/ExportAudio.h"
#include "Export/ExportError.h"
#include "Export/ExportPlan.h"
#include "Export/ExportSpan.h"
#include "Export/ExportVideo.h"
#include "Export/FrameDrawing.h"
#include "Export/ScoreboardSprites.h"
#include "Export/SpanReader.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Models/ScoreTimeline.h"
#include "Platform/BoundedQueue.h"
#include "Platform/Media/FramePool.h"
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

extern "C" {
#include <libavutil/imgutils.h>
}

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
// busy, few enough to keep memory near a plain transcode's. Each queue holds at most
// kQueueDepth frames and at most the bytes of kQueueFrames pictures of its size, so large
// frames pass one or two at a time (a frame's buffers carry some padding beyond its picture):
// as fast as more, with 4K frames of 25 MB each.
constexpr size_t kQueueDepth = 8;
constexpr size_t kQueueFrames = 2;
// How far past the span's end reading goes for an audio track that has not got there: its
// packets may have run out (a short second track). Muxers store the streams of a file
// within a second or so of each other, so a track that still has packets shows them by then.
constexpr double kInterleaveSlack = 2.0;
// How long the encoding thread waits for a frame before it asks again whether to stop.
constexpr auto kCancelCheck = 10ms;

const QString kEmptySpan = QStringLiteral("The time range to export is empty or unknown.");
const QString kJoinedRecordings
    = QStringLiteral("The video's timestamps start again partway through: it holds recordings joined end to end.");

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

// The bytes of one picture of that format and size; a frame of a format libav cannot size
// is counted as 4 bytes a pixel.
size_t pictureBytes(AVPixelFormat format, int width, int height)
{
    const int bytes = av_image_get_buffer_size(format, width, height, 1);
    return bytes > 0 ? size_t(bytes) : size_t(width) * size_t(height) * 4;
}

QString causeOf(const std::system_error& error)
{
    return QString::fromLocal8Bit(error.code().message().c_str());
}

// The decode and draw threads of one export, the queues between them and the first failure
// of either. Stopping closes the queues, so that no thread stays blocked on a full or
// empty one; the threads are always joined before anything they use goes away.
class Workers {
public:
    // `decodedBytes` and `composedBytes`: the size of one picture as decoded and as encoded.
    Workers(size_t decodedBytes, size_t composedBytes)
        : decoded(kQueueDepth, kQueueFrames * decodedBytes,
            [](const ExportVideo::Frame& item) { return frameBytes(item.frame.get()); })
        , composed(
              kQueueDepth, kQueueFrames * composedBytes, [](const FramePtr& frame) { return frameBytes(frame.get()); })
    {
    }

    BoundedQueue<ExportVideo::Frame> decoded;
    BoundedQueue<FramePtr> composed;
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
        // the header gives none. Recordings joined end to end are refused as the import
        // step refuses them: the export would stop where the first one ends.
        try {
            m_info = MediaProbe::describe(*m_input, [this] { return cancelled(); });
        } catch (const MediaError& e) {
            if (e.kind() != MediaError::Kind::joinedRecordings)
                throw;
            fail(kJoinedRecordings, inputFile() + QStringLiteral(": ") + e.message());
        }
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
        m_span = { m_plan.spanStart, m_plan.spanEnd };
        try {
            m_video = std::make_unique<ExportVideo>(*m_input, m_info.video->streamIndex, m_span);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Cannot add video output."), inputFile() + QStringLiteral(": ") + e.message());
        }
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
            MediaWriter::VideoSettings video = m_plan.video;
            video.timeBase = m_video->outputTimeBase();
            m_writer->addVideo(video);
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
        // Joined before anything its threads use goes away.
        Workers workers(pictureBytes(m_source.pixelFormat, m_source.stream.width, m_source.stream.height),
            pictureBytes(m_plan.video.format, m_plan.outputSize.width(), m_plan.outputSize.height()));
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
        try {
            // The input is the decoding thread's from here on.
            SpanReader reader(std::move(m_input), m_video->streamIndex(), m_video->decoder(), m_span);
            reader.start([&] { return workers.stopping.load(); });
            if (readSpan(workers, reader))
                finishReading(workers);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Reader error: "), e.message(), inputFile());
        }
    }

    // Reads packets until the input ends, or the video and every audio track that still has
    // packets have passed the span's end; false when the export is stopping.
    bool readSpan(Workers& workers, SpanReader& reader)
    {
        while (!workers.stopping) {
            const AVPacket* packet = reader.next();
            if (!packet)
                break;
            if (packet->stream_index == m_video->streamIndex()) {
                m_video->read(packet);
                if (!queueVideoFrames(workers))
                    return false;
            } else if (m_audio) {
                m_audio->read(packet);
            }
            if (m_video->done()
                && (!m_audio || m_audio->done() || m_span.endsBefore(reader.reached() - kInterleaveSlack)))
                break;
        }
        return !workers.stopping;
    }

    // The video decoder's last frames, then the end of the queue and of every audio track.
    void finishReading(Workers& workers)
    {
        m_video->finish();
        if (!queueVideoFrames(workers))
            return;
        workers.decoded.close(); // the last frame is queued; drawing can finish
        if (m_audio)
            m_audio->finish();
    }

    // Queues the frames of the span the decoder has ready; false when the export is stopping.
    bool queueVideoFrames(Workers& workers)
    {
        while (std::optional<ExportVideo::Frame> frame = m_video->next())
            if (!workers.decoded.push(std::move(*frame)))
                return false;
        return true;
    }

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
        std::deque<ExportVideo::Frame> shaping;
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
            while (std::optional<ExportVideo::Frame> item = workers.decoded.pop()) {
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
    bool compose(Workers& workers, FramePtr frame, const ExportVideo::Frame& item)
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
    ExportSpan m_span;
    std::unique_ptr<ExportVideo> m_video; // the decoding thread's once reading starts
    std::unique_ptr<ExportAudio> m_audio;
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
