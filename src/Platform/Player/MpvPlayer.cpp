#include "Platform/Player/MpvPlayer.h"

#include "Platform/Media/MediaTime.h"
#include "Platform/Player/MpvSession.h"
#include "Platform/Player/PausedFrames.h"

#include <QPointer>

#include <mpv/client.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Reply ids of our asynchronous requests.
enum Request : quint64 {
    kLoadFile = 0, // sent by the session
    kSeek,
    kSetPause,
    kGetPause,
    kGetSeekTime,
    kGetDuration,
    kGetVideoTrack,
    kSetSeekOffset,
    kGetPausedTime,
};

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
    connect(&m_timeReportTimer, &QTimer::timeout, this, &MpvPlayer::flushTime);
}

MpvPlayer::~MpvPlayer()
{
    endSession();
}

void MpvPlayer::waitForTeardowns()
{
    MpvSession::waitForTeardowns();
    PausedFrames::waitForStops();
}

void MpvPlayer::endSession()
{
    ++m_serial;
    if (m_session) {
        m_session->stop();
        m_session.reset();
    }
    if (m_stills) {
        m_stills->stop();
        m_stills.reset();
    }
    m_timeReportTimer.stop();
    m_file = {};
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
                if (serial == m_serial && !m_file.failed)
                    call();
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
    sink.failed = [this, serial](const QString& message) {
        QMetaObject::invokeMethod(
            this, [this, serial, message] { fail(serial, message); }, Qt::QueuedConnection);
    };
    m_session = MpvSession::start(path, std::move(sink));
    m_session->setFrameSize(m_frameSize, m_devicePixelRatio);
    // Until the reader says it cannot read the picture, the core's frames are not drawn.
    m_session->setRendering(false);

    PausedFrames::Sink stills;
    stills.opened = [post, this](bool readable, std::optional<FrameTime> lastFrame) {
        post([this, readable, lastFrame] { stillsOpened(readable, lastFrame); });
    };
    stills.picture
        = [post, this](const PausedFrames::Picture& picture) { post([this, picture] { stillShown(picture); }); };
    stills.located = [post, this](quint64 request, double readFrom) {
        post([this, request, readFrom] { stillLocated(request, readFrom); });
    };
    stills.failed = [post, this](quint64 request, const QString&) { post([this, request] { stillFailed(request); }); };
    m_stills = PausedFrames::start(path, std::move(stills));
    m_stills->setFrameSize(m_frameSize, m_devicePixelRatio);
    // The first picture: the frame on screen at the start.
    m_stills->show(++m_file.stillRequests, 0);
}

void MpvPlayer::play()
{
    if (!m_session || m_file.failed)
        return;
    setPlaying(true);
    // A seek still finding its picture goes to the core first, without it; one that showed
    // its picture, to that picture's frame.
    if (m_file.seek == FileState::Seek::finding && stills()) {
        m_file.playAfterSeek = true;
        m_stills->locate(++m_file.stillRequests, m_file.seekTarget);
        return;
    }
    if (const auto core = std::exchange(m_file.coreSeek, std::nullopt)) {
        m_file.playAfterSeek = true;
        m_file.seekReported = true;
        sendSeek(core->seconds, core->readFrom);
        return;
    }
    requestPause(false);
}

void MpvPlayer::pause()
{
    if (!m_session || m_file.failed)
        return;
    setPlaying(false);
    m_file.playAfterSeek = false;
    requestPause(true);
}

void MpvPlayer::seek(double seconds)
{
    if (!m_session || m_file.failed || !std::isfinite(seconds))
        return;
    if (!m_file.loaded || !m_file.loadAnnounced)
        m_file.seekWhenLoaded = seconds;
    else
        startSeek(seconds);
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
    if (!m_file.coreSeen) {
        m_file.coreSeen = true;
        // The core starts paused; a play() made before it existed is sent now.
        if (isPlaying() && !m_file.playAfterSeek)
            requestPause(false);
    }
    // A signal's receiver may open another file or delete us: stop draining then.
    const QPointer<MpvPlayer> alive(this);
    for (;;) {
        const mpv_event* event = mpv_wait_event(core, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
        if (!alive || serial != m_serial)
            return;
    }
}

void MpvPlayer::takeFrame(quint64 serial)
{
    if (!m_session || serial != m_serial)
        return;
    const QImage frame = m_session->takeFrame();
    // Paused, the picture is the reader's; a frame the core drew before it stopped is not.
    if (!frame.isNull() && showsCoreFrames())
        setFrameState(frame);
}

void MpvPlayer::fail(quint64 serial, const QString& message)
{
    if (serial != m_serial || m_file.failed)
        return;
    m_file.failed = true;
    setPlayingState(false);
    emit failed(message);
}

void MpvPlayer::handleEvent(const mpv_event& event)
{
    if (m_file.failed)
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
        m_file.loaded = true;
        mpv_handle* core = m_session->handle();
        m_file.loadRepliesDue = 2;
        mpv_get_property_async(core, kGetDuration, "duration", MPV_FORMAT_DOUBLE);
        mpv_get_property_async(core, kGetVideoTrack, "current-tracks/video", MPV_FORMAT_NODE);
        break;
    }
    case MPV_EVENT_SEEK:
        // The seek that runs now is the last one asked for once all were answered.
        if (m_file.seek == FileState::Seek::sent && m_file.seeksAnswered == m_file.seeksSent)
            m_file.seek = FileState::Seek::running;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_file.playbackStarted = true;
        if (m_file.seek == FileState::Seek::running)
            finishSeek(true);
        break;
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        if (end.reason == MPV_END_FILE_REASON_ERROR) {
            fail(m_serial,
                QStringLiteral("The file cannot be played (%1).").arg(QString::fromUtf8(mpv_error_string(end.error))));
        } else if (end.reason == MPV_END_FILE_REASON_EOF && !m_file.atEnd) {
            reachEnd();
        }
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::handleProperty(quint64 id, const mpv_event_property& property)
{
    switch (id) {
    case MpvSession::timePos:
        // Before the first frame, and while a seek runs, the core reports positions that
        // are about to change (the start, or the place the seek leaves). Paused, the position
        // is that of the reader's picture, not the core's.
        if (property.format == MPV_FORMAT_DOUBLE && m_file.playbackStarted && m_file.seek == FileState::Seek::none
            && showsCoreFrames())
            reportTime(*static_cast<const double*>(property.data), false);
        break;
    case MpvSession::pause:
        if (property.format == MPV_FORMAT_FLAG && m_file.pauseRequests == 0)
            setPlaying(*static_cast<const int*>(property.data) == 0);
        break;
    case MpvSession::eofReached: {
        const bool atEnd = property.format == MPV_FORMAT_FLAG && *static_cast<const int*>(property.data) != 0;
        if (atEnd && !m_file.atEnd && m_file.loaded) {
            reachEnd();
        } else if (!atEnd) {
            m_file.atEnd = false;
        }
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::handleReply(quint64 request, int error, const mpv_event_property* property)
{
    const bool ok = error >= 0 && property && property->format != MPV_FORMAT_NONE;
    mpv_handle* core = m_session->handle();
    switch (request) {
    case kSeek:
        ++m_file.seeksAnswered;
        // A refused last seek moves nothing: report where the player stands.
        if (error < 0 && m_file.seeksAnswered == m_file.seeksSent && m_file.seek == FileState::Seek::sent)
            finishSeek(false);
        break;
    case kSetPause:
        // Once our requests are answered, ask what the core made of them: play() at the
        // end of the file is undone by the core at once, without a report.
        if (--m_file.pauseRequests == 0)
            mpv_get_property_async(core, kGetPause, "pause", MPV_FORMAT_FLAG);
        break;
    case kGetPause:
        if (ok && m_file.pauseRequests == 0) {
            setPlaying(*static_cast<const int*>(property->data) == 0);
            // Stopped: where, for the paused picture.
            if (!isPlaying() && m_file.stillWhenPaused)
                mpv_get_property_async(core, kGetPausedTime, "time-pos", MPV_FORMAT_DOUBLE);
        }
        break;
    case kGetPausedTime:
        // A seek asked for since play stopped, even one already shown, is where the player
        // stands: its own picture and time stay.
        if (isPlaying() || m_file.seek != FileState::Seek::none || m_file.pauseRequests > 0
            || std::exchange(m_file.stillWhenPaused, std::nullopt) != m_file.stillRequests)
            break;
        if (ok && m_file.playbackStarted)
            reportTime(*static_cast<const double*>(property->data), true);
        else
            flushTime();
        showStill(time());
        break;
    case kGetSeekTime:
        if (m_file.seek != FileState::Seek::reading)
            break; // another seek was asked for meanwhile: its own report follows
        m_file.seek = FileState::Seek::none;
        reportTime(ok ? *static_cast<const double*>(property->data) : time(), true);
        if (!isPlaying())
            showStill(time());
        break;
    case kGetDuration:
    case kGetVideoTrack:
        if (request == kGetDuration && ok) {
            const double duration = *static_cast<const double*>(property->data);
            m_file.loadedDuration = std::isfinite(duration) && duration > 0 ? duration : 0;
        } else if (request == kGetVideoTrack && ok) {
            m_file.loadedVideoSize
                = m_session->shownSize(videoTrackSize(*static_cast<const mpv_node*>(property->data)));
        }
        --m_file.loadRepliesDue;
        announceLoaded();
        break;
    default:
        break;
    }
}

void MpvPlayer::stillsOpened(bool readable, std::optional<FrameTime> lastFrame)
{
    m_file.stills = readable ? Stills::readable : Stills::unreadable;
    m_file.lastFrame = lastFrame;
    m_session->setRendering(showsCoreFrames());
    announceLoaded();
}

// The paused picture asked for last, or the same again at a new size. For a seek, its
// frame's start is the seek's report, and the core goes there.
void MpvPlayer::stillShown(const PausedFrames::Picture& picture)
{
    if (picture.request != m_file.stillRequests || isPlaying())
        return;
    if (std::exchange(m_file.coreFrames, false))
        m_session->setRendering(showsCoreFrames());
    if (!picture.image.isNull())
        setFrameState(picture.image);
    setShownFrameState(picture.frame);
    if (m_file.seek != FileState::Seek::finding)
        return;
    // A time before the first frame shows that frame and keeps its own time.
    const double target = m_file.seekTarget;
    const double shown = MediaTime::begunBy(picture.frame.start, target) ? picture.frame.start : target;
    m_file.seek = FileState::Seek::none;
    m_file.coreSeek = FileState::CoreSeek { shown, picture.readFrom };
    reportTime(shown, true);
}

void MpvPlayer::stillLocated(quint64 request, double readFrom)
{
    if (request != m_file.stillRequests || m_file.seek != FileState::Seek::finding)
        return;
    sendSeek(m_file.seekTarget, readFrom);
}

// The reader could not read the picture there (it said why): the core's picture stands in,
// and the seek goes to the time itself.
void MpvPlayer::stillFailed(quint64 request)
{
    if (request != m_file.stillRequests)
        return;
    m_file.coreFrames = true;
    m_session->setRendering(showsCoreFrames());
    setShownFrameState(std::nullopt);
    if (m_file.seek == FileState::Seek::finding)
        sendSeek(m_file.seekTarget, std::nullopt);
}

// Once the core has loaded the file and answered for its length and picture, and the
// reader has found the last frame.
void MpvPlayer::announceLoaded()
{
    if (!m_file.loaded || m_file.loadRepliesDue > 0 || m_file.stills == Stills::unknown || m_file.loadAnnounced)
        return;
    m_file.loadAnnounced = true;
    // Before the receivers of loaded() seek on their own.
    if (const auto seconds = std::exchange(m_file.seekWhenLoaded, std::nullopt))
        startSeek(*seconds);
    setLoadedState(m_file.loadedDuration, m_file.loadedVideoSize, m_file.lastFrame);
}

// The core holds the last frame at the end, but pauses there only once its sound has
// drained: paused now, so that a seek from the end shows its frame and plays nothing, as
// the player says.
void MpvPlayer::reachEnd()
{
    m_file.atEnd = true;
    flushTime();
    setPlaying(false);
    requestPause(true);
    emit ended();
}

// The playing state, and what it shows: playing, the core's frames; stopped, the reader's
// picture where the core stopped.
void MpvPlayer::setPlaying(bool playing)
{
    const bool was = isPlaying();
    setPlayingState(playing);
    if (!m_session || was == playing)
        return;
    m_session->setRendering(showsCoreFrames());
    m_file.stillWhenPaused = !playing && stills() ? std::optional(m_file.stillRequests) : std::nullopt;
}

void MpvPlayer::requestPause(bool paused)
{
    if (!m_file.coreSeen)
        return; // sent when the core is first seen
    int flag = paused ? 1 : 0;
    ++m_file.pauseRequests;
    mpv_set_property_async(m_session->handle(), kSetPause, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::showStill(double seconds)
{
    if (stills())
        m_stills->show(++m_file.stillRequests, seconds);
}

// Paused, the reader finds and shows the frame on screen at the time first; playing, it finds
// where reading starts for it. Either way the core then seeks there (see sendSeek()).
void MpvPlayer::startSeek(double seconds)
{
    // A position held back by the report limit is one the seek leaves.
    m_timeReportTimer.stop();
    m_file.pendingTime.reset();
    m_file.seekTarget = seconds;
    m_file.seekReported = false;
    m_file.coreSeek.reset();
    if (!stills()) {
        sendSeek(seconds, std::nullopt);
        return;
    }
    m_file.seek = FileState::Seek::finding;
    if (isPlaying())
        m_stills->locate(++m_file.stillRequests, seconds);
    else
        m_stills->show(++m_file.stillRequests, seconds);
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
void MpvPlayer::sendSeek(double seconds, std::optional<double> readFrom)
{
    mpv_handle* core = m_session->handle();
    double offset = readFrom ? std::max(0.0, seconds - MediaTime::latestBegunBy(*readFrom)) : 0.0;
    mpv_set_property_async(core, kSetSeekOffset, "hr-seek-demuxer-offset", MPV_FORMAT_DOUBLE, &offset);
    ++m_file.seeksSent;
    m_file.seek = FileState::Seek::sent;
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
    mpv_command_node_async(core, kSeek, &command);
    if (std::exchange(m_file.playAfterSeek, false) && isPlaying())
        requestPause(false);
}

void MpvPlayer::finishSeek(bool landed)
{
    // A seek whose picture the reader showed was reported with it; the core's landing only
    // readies it to play from there.
    if (landed && m_file.seekReported) {
        m_file.seek = FileState::Seek::none;
        return;
    }
    m_file.seek = FileState::Seek::reading;
    mpv_get_property_async(m_session->handle(), kGetSeekTime, "time-pos", MPV_FORMAT_DOUBLE);
}

void MpvPlayer::reportTime(double seconds, bool now)
{
    const qint64 since = m_lastTimeReport.isValid() ? m_lastTimeReport.nsecsElapsed() : kTimeReportSpacingNs;
    if (now || since >= kTimeReportSpacingNs) {
        m_timeReportTimer.stop();
        m_file.pendingTime.reset();
        m_lastTimeReport.restart();
        setTimeState(seconds, now);
        return;
    }
    m_file.pendingTime = seconds;
    if (!m_timeReportTimer.isActive())
        m_timeReportTimer.start(int((kTimeReportSpacingNs - since + 999'999) / 1'000'000));
}

void MpvPlayer::flushTime()
{
    m_timeReportTimer.stop();
    if (const auto seconds = std::exchange(m_file.pendingTime, std::nullopt)) {
        m_lastTimeReport.restart();
        setTimeState(*seconds, false);
    }
}
