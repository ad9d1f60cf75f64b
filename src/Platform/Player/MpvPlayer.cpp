#include "Platform/Player/MpvPlayer.h"

#include "Platform/Media/MediaTime.h"
#include "Platform/Player/MpvSession.h"
#include "Platform/Player/PausedFrames.h"
#include "Platform/Player/PlayerWorker.h"

#include <QPointer>

#include <mpv/client.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Reply ids of our asynchronous requests. A pause or video command, a seek and a question for
// the position carry the machine's number for it above these.
enum Request : quint64 {
    kLoadFile = 0, // sent by the session
    kSeek,
    kSetPause,
    kGetPause,
    kSetVideo,
    kGetDuration,
    kGetVideoTrack,
    kSetSeekOffset,
    kGetPosition,
};
constexpr int kRequestBits = 4;
constexpr quint64 kRequestMask = (1u << kRequestBits) - 1;

// At most 30 position reports a second, as the editor's playhead refreshes.
constexpr qint64 kTimeReportSpacingNs = 1'000'000'000 / 30;

// The stored picture size of mpv's video track; empty for cover art, which is no video
// here.
QSize videoTrackSize(const mpv_node& track)
{
    if (track.format != MPV_FORMAT_NODE_MAP)
        return {};
    qint64 width = 0;
    qint64 height = 0;
    bool albumArt = false;
    const mpv_node_list& map = *track.u.list;
    for (int i = 0; i < map.num; ++i) {
        const QByteArray key(map.keys[i]);
        const mpv_node& value = map.values[i];
        if (value.format == MPV_FORMAT_INT64) {
            if (key == "demux-w")
                width = value.u.int64;
            else if (key == "demux-h")
                height = value.u.int64;
        } else if (value.format == MPV_FORMAT_FLAG && key == "albumart") {
            albumArt = value.u.flag != 0;
        }
    }
    if (albumArt || width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return {};
    return QSize(int(width), int(height));
}

} // namespace

MpvPlayer::MpvPlayer(QObject* parent)
    : Player(parent)
{
    m_timeReportTimer.setSingleShot(true);
    m_timeReportTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_timeReportTimer, &QTimer::timeout, this, &MpvPlayer::emitHeldTime);
}

MpvPlayer::~MpvPlayer()
{
    endSession();
}

void MpvPlayer::waitForTeardowns()
{
    PlayerWorkers::waitForStopped();
}

void MpvPlayer::endSession()
{
    ++m_serial;
    m_machine.reset();
    m_reports.clear();
    if (m_session) {
        m_session->stop();
        m_session.reset();
    }
    if (m_stills) {
        m_stills->stop();
        m_stills.reset();
    }
    forgetHeldTime();
    m_core = {};
}

template <typename Event> void MpvPlayer::feed(Event event)
{
    if (!m_machine)
        return;
    event(*m_machine);
    deliverReports();
}

void MpvPlayer::deliverReports()
{
    // A receiver that calls the player again adds its reports behind these: this loop
    // delivers them too, in order.
    if (m_delivering)
        return;
    m_delivering = true;
    const QPointer<MpvPlayer> alive(this);
    while (!m_reports.empty()) {
        const std::function<void()> report = std::move(m_reports.front());
        m_reports.pop_front();
        report();
        if (!alive)
            return;
    }
    m_delivering = false;
}

void MpvPlayer::open(const QString& path)
{
    endSession();
    forgetFile();
    const quint64 serial = m_serial;
    // Each runs on another thread and only posts; a post for an older session finds another
    // serial and is dropped, and the context object drops it with us.
    const auto post = [this, serial](auto call) {
        QMetaObject::invokeMethod(
            this,
            [this, serial, call] {
                if (serial == m_serial)
                    feed(call);
            },
            Qt::QueuedConnection);
    };
    MpvSession::Sink sink;
    sink.wake = [this, serial] {
        QMetaObject::invokeMethod(
            this, [this, serial] { drain(serial); }, Qt::QueuedConnection);
    };
    sink.frame = [this, serial] {
        QMetaObject::invokeMethod(
            this, [this, serial] { takeFrame(serial); }, Qt::QueuedConnection);
    };
    sink.failed = [post](const QString& message) {
        post([message](PlaybackMachine& machine) { machine.coreFailed(message); });
    };
    m_session = MpvSession::start(path, std::move(sink));
    m_session->setFrameSize(m_frameSize, m_devicePixelRatio);

    PausedFrames::Sink stills;
    // The reader reads the file's header first; the core loads the file once told what it said.
    stills.described = [session = std::weak_ptr(m_session)](const std::optional<VideoStreamInfo>& video) {
        if (const auto core = session.lock())
            core->setPicture(video);
    };
    stills.opened = [post](bool readable, std::optional<FrameTime> lastFrame) {
        post([readable, lastFrame](PlaybackMachine& machine) { machine.readerOpened(readable, lastFrame); });
    };
    stills.picture = [post](const PausedFrames::Picture& picture) {
        post([picture](PlaybackMachine& machine) {
            machine.picture(picture.request, picture.image, picture.frame, picture.readFrom);
        });
    };
    stills.located = [post](quint64 request, double readFrom) {
        post([request, readFrom](PlaybackMachine& machine) { machine.located(request, readFrom); });
    };
    stills.failed = [post](quint64 request, const QString&) {
        post([request](PlaybackMachine& machine) { machine.readerFailed(request); });
    };
    m_stills = PausedFrames::start(path, std::move(stills));
    m_stills->setFrameSize(m_frameSize, m_devicePixelRatio);
    m_machine.emplace(static_cast<PlaybackMachine::Effects&>(*this));
    feed([](PlaybackMachine& machine) { machine.start(); });
}

void MpvPlayer::play()
{
    feed([](PlaybackMachine& machine) { machine.play(); });
}

void MpvPlayer::pause()
{
    feed([](PlaybackMachine& machine) { machine.pause(); });
}

void MpvPlayer::seek(double seconds)
{
    if (std::isfinite(seconds))
        feed([seconds](PlaybackMachine& machine) { machine.seek(seconds); });
}

void MpvPlayer::setFrameSize(const QSize& devicePixels, qreal devicePixelRatio)
{
    m_frameSize = devicePixels;
    m_devicePixelRatio = devicePixelRatio;
    if (m_session)
        m_session->setFrameSize(devicePixels, devicePixelRatio);
    if (m_stills)
        m_stills->setFrameSize(devicePixels, devicePixelRatio);
}

void MpvPlayer::drain(quint64 serial)
{
    if (!m_session || serial != m_serial)
        return;
    m_session->eventsTaken();
    mpv_handle* core = m_session->handle();
    if (!core)
        return;
    // A signal's receiver may open another file or delete us: stop draining then.
    const QPointer<MpvPlayer> alive(this);
    if (!std::exchange(m_core.seen, true))
        feed([](PlaybackMachine& machine) { machine.coreReady(); });
    while (alive && serial == m_serial) {
        const mpv_event* event = mpv_wait_event(core, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
        deliverReports();
    }
}

void MpvPlayer::takeFrame(quint64 serial)
{
    if (!m_session || serial != m_serial)
        return;
    const QImage frame = m_session->takeFrame();
    feed([&frame](PlaybackMachine& machine) { machine.coreFrame(frame); });
}

void MpvPlayer::handleEvent(const mpv_event& event)
{
    PlaybackMachine& machine = *m_machine;
    if (machine.state() == PlaybackMachine::State::failed)
        return;
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
        break;
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        handleReply(event.reply_userdata, event.error, nullptr);
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        handleReply(event.reply_userdata, event.error, static_cast<const mpv_event_property*>(event.data));
        break;
    case MPV_EVENT_FILE_LOADED: {
        mpv_handle* core = m_session->handle();
        m_core.loadRepliesDue = 2;
        mpv_get_property_async(core, kGetDuration, "duration", MPV_FORMAT_DOUBLE);
        mpv_get_property_async(core, kGetVideoTrack, "current-tracks/video", MPV_FORMAT_NODE);
        break;
    }
    case MPV_EVENT_SEEK:
        machine.seekStarted();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        machine.restarted();
        break;
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        if (end.reason == MPV_END_FILE_REASON_ERROR)
            machine.coreFailed(
                QStringLiteral("The file cannot be played (%1).").arg(QString::fromUtf8(mpv_error_string(end.error))));
        else if (end.reason == MPV_END_FILE_REASON_EOF)
            machine.reachedEnd();
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::handleProperty(quint64 id, const mpv_event_property& property)
{
    PlaybackMachine& machine = *m_machine;
    switch (id) {
    case MpvSession::timePos:
        if (property.format == MPV_FORMAT_DOUBLE)
            machine.positionChanged(*static_cast<const double*>(property.data));
        break;
    case MpvSession::pause:
        if (property.format == MPV_FORMAT_FLAG)
            machine.pauseChanged(*static_cast<const int*>(property.data) != 0);
        break;
    case MpvSession::eofReached:
        if (property.format == MPV_FORMAT_FLAG && *static_cast<const int*>(property.data) != 0)
            machine.reachedEnd();
        else
            machine.leftEnd();
        break;
    default:
        break;
    }
}

void MpvPlayer::handleReply(quint64 request, int error, const mpv_event_property* property)
{
    PlaybackMachine& machine = *m_machine;
    const bool ok = error >= 0 && property && property->format != MPV_FORMAT_NONE;
    switch (request & kRequestMask) {
    case kSeek:
        machine.seekSent(request >> kRequestBits, error < 0);
        break;
    case kSetPause:
        machine.pauseSet(request >> kRequestBits);
        break;
    case kSetVideo:
        machine.videoSet(request >> kRequestBits);
        break;
    case kGetPause:
        if (ok)
            machine.pauseIs(*static_cast<const int*>(property->data) != 0);
        break;
    case kGetPosition:
        machine.positionIs(
            request >> kRequestBits, ok ? std::optional(*static_cast<const double*>(property->data)) : std::nullopt);
        break;
    case kGetDuration:
    case kGetVideoTrack:
        if (request == kGetDuration && ok) {
            const double duration = *static_cast<const double*>(property->data);
            m_core.loadedDuration = std::isfinite(duration) && duration > 0 ? duration : 0;
        } else if (request == kGetVideoTrack && ok) {
            m_core.loadedVideoSize
                = m_session->shownSize(videoTrackSize(*static_cast<const mpv_node*>(property->data)));
        }
        if (--m_core.loadRepliesDue == 0)
            machine.coreLoaded(m_core.loadedDuration, m_core.loadedVideoSize);
        break;
    default:
        break;
    }
}

// ---- What the machine does -------------------------------------------------------------

void MpvPlayer::corePause(quint64 command, bool paused)
{
    int flag = paused ? 1 : 0;
    mpv_set_property_async(m_session->handle(), command << kRequestBits | kSetPause, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::coreAskPause()
{
    mpv_get_property_async(m_session->handle(), kGetPause, "pause", MPV_FORMAT_FLAG);
}

// Without a video track the core frees its decoder; with "auto" again it picks the track it
// picked at the load, and decodes from where its next seek lands.
void MpvPlayer::coreVideo(quint64 command, bool decoding)
{
    char automatic[] = "auto";
    char none[] = "no";
    char* track = decoding ? automatic : none;
    mpv_set_property_async(m_session->handle(), command << kRequestBits | kSetVideo, "vid", MPV_FORMAT_STRING, &track);
}

void MpvPlayer::coreAskPosition(quint64 question)
{
    mpv_get_property_async(m_session->handle(), question << kRequestBits | kGetPosition, "time-pos", MPV_FORMAT_DOUBLE);
}

// mpv's exact seek lands on the first frame from 5 ms before its target on, and decodes from
// where its demuxer seek lands, from a keyframe on. In a transport stream that seek is a
// search by time that lands on any packet, often after the keyframe the frame needs, and
// decoding then starts at the next keyframe, seconds later. So mpv is told to seek its
// demuxer back by as much as reaches where the reader reads from: no further, which would
// only decode more. The demuxer reads from the last place at or before its time, so it is
// aimed an instant after that place's time: rounding never makes it the keyframe before, a
// whole GOP more to decode. (mpv handles requests in order: the option is set before the
// seek reads it.)
void MpvPlayer::coreSeek(quint64 seek, double seconds, std::optional<double> readFrom)
{
    mpv_handle* core = m_session->handle();
    double offset = readFrom ? std::max(0.0, seconds - MediaTime::latestBegunBy(*readFrom)) : 0.0;
    mpv_set_property_async(core, kSetSeekOffset, "hr-seek-demuxer-offset", MPV_FORMAT_DOUBLE, &offset);
    mpv_node args[3];
    char name[] = "seek";
    char flags[] = "absolute+exact";
    args[0].format = MPV_FORMAT_STRING;
    args[0].u.string = name;
    args[1].format = MPV_FORMAT_DOUBLE;
    args[1].u.double_ = seconds;
    args[2].format = MPV_FORMAT_STRING;
    args[2].u.string = flags;
    mpv_node_list list { 3, args, nullptr };
    mpv_node command;
    command.format = MPV_FORMAT_NODE_ARRAY;
    command.u.list = &list;
    mpv_command_node_async(core, seek << kRequestBits | kSeek, &command);
}

void MpvPlayer::coreRendering(bool rendering)
{
    m_session->setRendering(rendering);
}

void MpvPlayer::readerShow(quint64 request, double seconds)
{
    m_stills->show(request, seconds);
}

void MpvPlayer::readerLocate(quint64 request, double seconds)
{
    m_stills->locate(request, seconds);
}

void MpvPlayer::readerRest()
{
    m_stills->rest();
}

// The reports wait their turn (see m_reports).

void MpvPlayer::reportTime(double seconds, bool now)
{
    m_reports.push_back([this, seconds, now] { emitTime(seconds, now); });
}

void MpvPlayer::flushTime()
{
    m_reports.push_back([this] { emitHeldTime(); });
}

void MpvPlayer::dropHeldTime()
{
    m_reports.push_back([this] { forgetHeldTime(); });
}

void MpvPlayer::reportPlaying(bool playing)
{
    m_reports.push_back([this, playing] { setPlayingState(playing); });
}

void MpvPlayer::reportLoaded(double duration, const QSize& videoSize, std::optional<FrameTime> lastFrame)
{
    m_reports.push_back(
        [this, duration, videoSize, lastFrame] { setLoadedState(duration, videoSize, lastFrame); });
}

void MpvPlayer::reportPicture(const QImage& image, std::optional<FrameTime> frame)
{
    m_reports.push_back([this, image, frame] {
        setFrameState(image);
        setShownFrameState(frame);
    });
}

void MpvPlayer::reportEnded()
{
    m_reports.push_back([this] { emit ended(); });
}

void MpvPlayer::reportFailed(const QString& message)
{
    m_reports.push_back([this, message] { emit failed(message); });
}

void MpvPlayer::emitTime(double seconds, bool now)
{
    const qint64 since = m_lastTimeReport.isValid() ? m_lastTimeReport.nsecsElapsed() : kTimeReportSpacingNs;
    if (now || since >= kTimeReportSpacingNs) {
        forgetHeldTime();
        m_lastTimeReport.restart();
        setTimeState(seconds, now);
        return;
    }
    m_pendingTime = seconds;
    if (!m_timeReportTimer.isActive())
        m_timeReportTimer.start(int((kTimeReportSpacingNs - since + 999'999) / 1'000'000));
}

void MpvPlayer::emitHeldTime()
{
    m_timeReportTimer.stop();
    if (const auto seconds = std::exchange(m_pendingTime, std::nullopt)) {
        m_lastTimeReport.restart();
        setTimeState(*seconds, false);
    }
}

void MpvPlayer::forgetHeldTime()
{
    m_timeReportTimer.stop();
    m_pendingTime.reset();
}
