#include "Platform/Player/MpvSession.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Player/ToneMapper.h"

#include <QSysInfo>
#include <QTransform>

#include <mpv/client.h>
#include <mpv/render.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// QImage::Format_RGB32 in memory order. mpv leaves the fourth byte undefined (zero, in
// practice), which Qt requires to be 0xff: see makeOpaque().
constexpr const char* kPixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "bgr0" : "0rgb";

// Paused at the start, holding the last frame at the end, seeking to exact frames; no
// input, on-screen controls, scripts, configuration, network helpers or terminal output;
// the picture stretched to the size we ask for (the view keeps the aspect). Only the one
// local file is read: no other file beside it (subtitles, cover art, resume data), no
// playlist, reference or nested stream in it, and only containers that hold their media
// themselves, through the file protocol. Subtitle tracks stay hidden, as in the export.
// A missing sound device plays on without sound instead of failing. The display matrix is
// ignored: the session applies it (see MpvSession.h).
constexpr std::pair<const char*, const char*> kOptions[] {
    { "vo", "libmpv" },
    { "pause", "yes" },
    { "keep-open", "yes" },
    { "hr-seek", "yes" },
    { "keepaspect", "no" },
    { "idle", "yes" },
    { "config", "no" },
    { "terminal", "no" },
    { "input-default-bindings", "no" },
    { "input-builtin-bindings", "no" },
    { "input-vo-keyboard", "no" },
    { "osc", "no" },
    { "osd-level", "0" },
    { "load-scripts", "no" },
    { "load-stats-overlay", "no" },
    { "load-osd-console", "no" },
    { "load-auto-profiles", "no" },
    { "ytdl", "no" },
    { "resume-playback", "no" },
    { "save-position-on-quit", "no" },
    { "autoload-files", "no" },
    { "access-references", "no" },
    { "load-unsafe-playlists", "no" },
    { "demuxer", "lavf" },
    { "audio-display", "no" },
    { "sid", "no" },
    { "video-rotate", "no" },
    { "audio-fallback-to-null", "yes" },
    // mpv's software renderer moves the picture's primaries and transfer to sRGB's, where
    // players and the export's reader show SDR as coded: BT.601's primaries (tagged, or
    // guessed for 576 and 480 lines) move saturated colours by up to 40 levels, a gamma 2.8
    // tag darkens mid-grey by 14, and PQ and HLG lose their highlights. Told every picture is
    // BT.709, it converts only the YCbCr to RGB, with the file's matrix and range or, untagged,
    // those the reader guesses from the size too; the session tone maps HDR itself.
    { "vf", "format=gamma=bt.1886:primaries=bt.709" },
};

void makeOpaque(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixel[x] |= 0xff000000u;
    }
}

// The stored picture as it is shown: mirrored left-right, then turned clockwise.
QImage upright(const QImage& stored, bool mirrored, int quarterTurns)
{
    QImage image = mirrored ? stored.mirrored(true, false) : stored;
    if (quarterTurns != 0)
        image = image.transformed(QTransform().rotate(90.0 * quarterTurns));
    return image;
}

} // namespace

std::shared_ptr<MpvSession> MpvSession::start(const QString& path, Sink sink)
{
    std::shared_ptr<MpvSession> session(new MpvSession(path, std::move(sink)));
    session->m_worker.start(session, &MpvSession::run);
    return session;
}

MpvSession::MpvSession(const QString& path, Sink sink)
    : m_path(path)
    , m_worker(std::move(sink))
{
}

MpvSession::~MpvSession() = default;

void MpvSession::setRendering(bool rendering)
{
    {
        const auto lock = m_worker.lock();
        if (m_rendering == rendering)
            return;
        m_rendering = rendering;
        // The frame the core holds is drawn at once: paused, no new one may come.
        m_resized = m_resized || rendering;
    }
    m_worker.notify();
}

void MpvSession::setFrameSize(const QSize& devicePixels, qreal devicePixelRatio)
{
    {
        const auto lock = m_worker.lock();
        if (m_frameSize == devicePixels && m_devicePixelRatio == devicePixelRatio)
            return;
        m_frameSize = devicePixels;
        m_devicePixelRatio = devicePixelRatio;
        m_resized = true;
    }
    m_worker.notify();
}

QImage MpvSession::takeFrame()
{
    const auto lock = m_worker.lock();
    m_framePosted = false;
    return std::exchange(m_ready, QImage());
}

// Whatever fails on the way (memory included) ends the session with a message, not the
// program.
void MpvSession::run()
{
    try {
        start();
    } catch (const std::exception& error) {
        report(QStringLiteral("The player stopped: %1").arg(QString::fromLocal8Bit(error.what())));
        waitForStop();
    }
    teardown();
}

void MpvSession::start()
{
    QByteArray url;
    try {
        // Percent-encoded after "file://", so that mpv reads the name as a local file
        // whatever it holds ("concat:", "http://", "#", ...).
        url = "file://" + MediaInput::localFilePath(m_path).toPercentEncoding("/");
    } catch (const MediaError& error) {
        report(error.message());
        waitForStop();
        return;
    }
    if (startCore() && loadFile(url)) {
        renderLoop();
    } else {
        waitForStop();
    }
}

void MpvSession::setPicture(const std::optional<VideoStreamInfo>& video)
{
    {
        const auto lock = m_worker.lock();
        if (m_pictureKnown)
            return;
        m_pictureKnown = true;
        m_picture = video;
    }
    m_worker.notify();
}

// Once told how the picture is stored: a file the media layer cannot read is left to mpv,
// which reports it, or shows it as stored.
bool MpvSession::loadFile(const QByteArray& url)
{
    std::optional<VideoStreamInfo> video;
    {
        auto lock = m_worker.lock();
        if (!m_worker.wait(lock, [this] { return m_pictureKnown; }))
            return false;
        video = m_picture;
    }
    if (video) {
        m_mirrored = video->mirrored;
        m_quarterTurns = video->quarterTurns;
        if (video->colour.isHdr())
            m_toneMapper = std::make_unique<ToneMapper>(video->colour);
    }
    const char* command[] = { "loadfile", url.constData(), nullptr };
    mpv_command_async(m_core, 0, command);
    return true;
}

bool MpvSession::startCore()
{
    m_core = mpv_create();
    if (!m_core) {
        const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
        report(numeric && std::strcmp(numeric, "C") != 0
                ? QStringLiteral("The player cannot start: the numeric locale (LC_NUMERIC) must be \"C\".")
                : QStringLiteral("The player cannot start."));
        return false;
    }
    auto failed = [this](const char* what, int rc) {
        report(QStringLiteral("The player cannot start (%1: %2).")
                   .arg(QString::fromUtf8(what), QString::fromUtf8(mpv_error_string(rc))));
        return false;
    };
    for (const auto& [name, value] : kOptions)
        if (const int rc = mpv_set_option_string(m_core, name, value); rc < 0)
            return failed(name, rc);
    // Tests and machines without sound choose the output ("null").
    const QByteArray audioOutput = qgetenv("TALLYVANTAGE_AUDIO_OUTPUT");
    if (!audioOutput.isEmpty())
        if (const int rc = mpv_set_option_string(m_core, "ao", audioOutput.constData()); rc < 0)
            return failed("ao", rc);

    // Options handed to libav's demuxer: nested streams through the file protocol only,
    // and only the containers MediaInput opens.
    char protocolKey[] = "protocol_whitelist";
    char protocolValue[] = "file";
    char formatKey[] = "format_whitelist";
    QByteArray formats(MediaInput::kFormatWhitelist);
    mpv_node values[2];
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = protocolValue;
    values[1].format = MPV_FORMAT_STRING;
    values[1].u.string = formats.data();
    char* keys[2] = { protocolKey, formatKey };
    mpv_node_list list { 2, values, keys };
    mpv_node demuxerOptions;
    demuxerOptions.format = MPV_FORMAT_NODE_MAP;
    demuxerOptions.u.list = &list;
    if (const int rc = mpv_set_option(m_core, "demuxer-lavf-o", MPV_FORMAT_NODE, &demuxerOptions); rc < 0)
        return failed("demuxer-lavf-o", rc);

    if (const int rc = mpv_initialize(m_core); rc < 0)
        return failed("initialize", rc);
    mpv_observe_property(m_core, timePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_core, pause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_core, eofReached, "eof-reached", MPV_FORMAT_FLAG);

    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = { { MPV_RENDER_PARAM_API_TYPE, apiType }, { MPV_RENDER_PARAM_INVALID, nullptr } };
    if (const int rc = mpv_render_context_create(&m_renderer, m_core, params); rc < 0) {
        m_renderer = nullptr;
        return failed("renderer", rc);
    }
    mpv_render_context_set_update_callback(m_renderer, &MpvSession::onRenderUpdate, this);

    m_handle.store(m_core, std::memory_order_release);
    mpv_set_wakeup_callback(m_core, &MpvSession::onWake, this);
    return true;
}

void MpvSession::renderLoop()
{
    bool haveFrame = false;
    for (;;) {
        bool update = false;
        bool resized = false;
        QSize size;
        qreal ratio = 1.0;
        {
            auto lock = m_worker.lock();
            if (!m_worker.wait(lock, [this] { return m_updatePending || m_resized; }))
                return;
            update = std::exchange(m_updatePending, false);
            resized = std::exchange(m_resized, false);
            size = m_rendering ? m_frameSize : QSize();
            ratio = m_devicePixelRatio;
        }
        const bool newFrame = update && (mpv_render_context_update(m_renderer) & MPV_RENDER_UPDATE_FRAME);
        haveFrame = haveFrame || newFrame;
        // A new size redraws the frame shown; before the first one there is nothing to draw.
        if (!newFrame && !(resized && haveFrame))
            continue;
        const QImage frame = render(size, ratio);
        if (!frame.isNull())
            handOver(frame);
    }
}

QSize MpvSession::shownSize(const QSize& stored) const
{
    VideoStreamInfo video;
    {
        const auto lock = m_worker.lock();
        if (m_picture)
            video = *m_picture;
    }
    video.width = stored.width();
    video.height = stored.height();
    return { video.displayWidth(), video.displayHeight() };
}

QImage MpvSession::render(const QSize& size, qreal devicePixelRatio)
{
    // mpv draws the stored picture stretched to the buffer (its own aspect rule is off): at
    // the size that becomes `size` once turned. Nothing is drawn at an empty size (or one
    // too large to allocate), but mpv waits for each frame to be taken.
    const QSize turned = m_quarterTurns % 2 ? size.transposed() : size;
    QImage* buffer = size.isEmpty() ? nullptr : &m_buffers.take(turned);
    if (!buffer || buffer->isNull()) {
        int skip = 1;
        mpv_render_param params[]
            = { { MPV_RENDER_PARAM_SKIP_RENDERING, &skip }, { MPV_RENDER_PARAM_INVALID, nullptr } };
        mpv_render_context_render(m_renderer, params);
        return {};
    }
    QImage& target = *buffer;
    int surface[2] = { target.width(), target.height() };
    size_t stride = size_t(target.bytesPerLine());
    char format[16];
    std::strncpy(format, m_toneMapper ? ToneMapper::kSignalFormat : kPixelFormat, sizeof format);
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, surface },
        { MPV_RENDER_PARAM_SW_FORMAT, format },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, target.bits() },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (mpv_render_context_render(m_renderer, params) < 0)
        return {};
    if (m_toneMapper)
        m_toneMapper->map(target);
    else
        makeOpaque(target);
    target.setDevicePixelRatio(devicePixelRatio);
    if (!m_mirrored && m_quarterTurns == 0)
        return target;
    QImage frame = upright(target, m_mirrored, m_quarterTurns);
    frame.setDevicePixelRatio(devicePixelRatio);
    return frame;
}

void MpvSession::handOver(const QImage& frame)
{
    m_worker.post([&](const Sink& sink) {
        m_ready = frame;
        if (!std::exchange(m_framePosted, true))
            sink.frame();
    });
}

void MpvSession::report(const QString& message)
{
    m_worker.post([&](const Sink& sink) { sink.failed(message); });
}

void MpvSession::waitForStop()
{
    auto lock = m_worker.lock();
    m_worker.wait(lock, [] { return false; });
}

void MpvSession::teardown()
{
    // The renderer goes before the core, as libmpv requires.
    if (m_renderer) {
        mpv_render_context_set_update_callback(m_renderer, nullptr, nullptr);
        mpv_render_context_free(m_renderer);
        m_renderer = nullptr;
    }
    if (m_core) {
        mpv_set_wakeup_callback(m_core, nullptr, nullptr);
        mpv_terminate_destroy(m_core);
        m_core = nullptr;
    }
    m_buffers.clear();
    m_toneMapper.reset();
}

void MpvSession::onWake(void* session)
{
    auto* self = static_cast<MpvSession*>(session);
    if (self->m_wakePosted.exchange(true))
        return;
    self->m_worker.post([](const Sink& sink) { sink.wake(); });
}

void MpvSession::onRenderUpdate(void* session)
{
    auto* self = static_cast<MpvSession*>(session);
    {
        const auto lock = self->m_worker.lock();
        self->m_updatePending = true;
    }
    self->m_worker.notify();
}
