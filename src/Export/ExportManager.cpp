#include "Export/ExportManager.h"

#include "Export/ExportAudio.h"
#include "Export/ExportDrawing.h"
#include "Export/ExportError.h"
#include "Export/ExportPlan.h"
#include "Export/ExportSpan.h"
#include "Export/ExportVideo.h"
#include "Export/FrameDrawing.h"
#include "Export/TemplateScoreboardRenderer.h"
#include "Platform/BoundedQueue.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/MediaWriter.h"
#include "Platform/Media/SourceTimeline.h"
#include "Platform/Media/SpanReader.h"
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
// pipeline (reading and decoding, drawing, encoding, each on its own thread), finish the
// file, commit it under its name.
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
        m_drawing = std::make_unique<ExportDrawing>(
            m_request, m_plan, m_video->outputTimeBase(), m_scoreboard(m_plan.scoreboard));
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
            m_timeline = std::make_unique<SourceTimeline>(std::make_unique<MediaInput>(m_request.videoPath));
        } catch (const MediaError& e) {
            // The fixed text, and why in words beside it.
            throw ExportError::exportFailed(QStringLiteral("Could not create AVAssetReader."),
                inputFile() + QStringLiteral(": ") + e.message(), MediaCause::of(e));
        }
        // The length as the import step and the editor read it, measured by reading when
        // the header gives none. Recordings joined end to end are refused as the import
        // step refuses them: the export would stop where the first one ends.
        try {
            m_info = MediaProbe::describe(m_timeline->input(), [this] { return cancelled(); });
        } catch (const MediaError& e) {
            if (e.kind() != MediaError::Kind::joinedRecordings)
                throw;
            failReading(QString(), e);
        }
        if (cancelled())
            throw ExportCancelled();
        if (!m_info.video)
            throw ExportError::noVideoTrack(inputFile() + QStringLiteral(": no video stream"));
        m_source = SourceVideo::of(m_timeline->input(), m_info);
        if (m_source.stream.width <= 0 || m_source.stream.height <= 0)
            nameUndecodableVideo();
    }

    // A video whose header gives no size, of which not one picture decodes from the file's
    // start to its end (the opening read on for one): its program lists it but carries none of
    // it, or the decoder's words name it, whatever the container.
    void nameUndecodableVideo() const
    {
        const std::optional<MediaInput::Pictureless> found = m_timeline->input().pictureless(m_info.video->streamIndex);
        if (!found)
            return;
        if (found->packets == 0)
            fail(QStringLiteral("Reader failed: "), QStringLiteral("The video stream carries no pictures."),
                inputFile());
        throw ExportVideo::undecodable(inputFile(), found->refusal);
    }

    // Every audio stream of the video's program goes into the mix; one that cannot be decoded
    // fails the export by its number rather than vanish from the file.
    void openDecoders()
    {
        m_span = { m_plan.spanStart, m_plan.spanEnd };
        try {
            m_video = std::make_unique<ExportVideo>(*m_timeline, m_info.video->streamIndex, m_span);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Cannot add video output."), inputFile() + QStringLiteral(": ") + e.message());
        }
        if (m_info.audio.empty())
            return;
        try {
            m_audio = std::make_unique<ExportAudio>(
                m_timeline->input(), m_info.audio, m_span, [this](const AVFrame* frame) { encodeAudio(frame); });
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
            m_writer->addVideo(m_plan.video, m_video->outputTimeBase());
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
            SpanReader reader(std::move(m_timeline), m_video->streamIndex());
            const double from = m_audio ? m_audio->readsFrom(m_info.duration) : m_span.start;
            if (reader.start(from, [&] { return workers.stopping.load(); }) && readSpan(workers, reader))
                finishReading(workers);
        } catch (const MediaError& e) {
            failReading(QStringLiteral("Reader error: "), e);
        }
    }

    // "Reader error: " and the like followed by the cause; recordings joined end to end, by
    // their own text.
    [[noreturn]] void failReading(const QString& prefix, const MediaError& e) const
    {
        if (e.kind() == MediaError::Kind::joinedRecordings)
            fail(kJoinedRecordings, inputFile() + QStringLiteral(": ") + e.message());
        fail(prefix, e.message(), inputFile());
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
                && (!m_audio || m_audio->done()
                    || m_span.endsBefore(reader.reached() - kInterleaveSlack - m_audio->readsPast())))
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

    // ---- Drawing, on its own thread ----------------------------------------------------
    void draw(Workers& workers)
    {
        const auto handOn = [&](FramePtr frame) { return workers.composed.push(std::move(frame)); };
        try {
            bool drawing = true;
            while (std::optional<ExportVideo::Frame> item = workers.decoded.pop()) {
                if (workers.stopping || !(drawing = m_drawing->draw(std::move(*item), handOn)))
                    break;
            }
            if (drawing && !workers.stopping)
                m_drawing->finish(handOn);
        } catch (const MediaError& e) {
            fail(QStringLiteral("Append failed: "), e.message(), outputFile());
        }
        workers.composed.close();
    }

    // Encodes on the caller's thread, which also answers cancellation; true when stopped by it.
    bool encode(Workers& workers)
    {
        int lastPercent = -1;
        for (;;) {
            if (cancelled())
                return true;
            std::optional<FramePtr> frame = workers.composed.pop(kCancelCheck);
            if (!frame) {
                if (workers.composed.drained())
                    return false;
                continue;
            }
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

    std::unique_ptr<SourceTimeline> m_timeline; // the decoding thread's once reading starts
    MediaInfo m_info;
    SourceVideo m_source;
    ExportPlan m_plan;
    ExportSpan m_span;
    std::unique_ptr<ExportVideo> m_video; // the decoding thread's once reading starts
    std::unique_ptr<ExportAudio> m_audio;
    // Declared before the writer: the writer closes its file before the file is removed.
    std::unique_ptr<StagedFile> m_file;
    std::unique_ptr<MediaWriter> m_writer;
    std::unique_ptr<ExportDrawing> m_drawing; // the drawing thread's once the pipeline runs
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
