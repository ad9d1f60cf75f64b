#include "Platform/Player/PlaybackMachine.h"

#include "Platform/Media/MediaTime.h"

#include <utility>

// Every event ends with updateCore(): whether the core's frames are drawn, and whether it
// decodes its video at all, follow from the state, whatever changed it.

PlaybackMachine::PlaybackMachine(Effects& effects)
    : m_effects(effects)
    , m_state(Opening {})
{
}

void PlaybackMachine::start()
{
    // Until the reader says it cannot read the picture, the core's frames are not drawn.
    m_effects.coreRendering(false);
    m_effects.readerShow(++m_reader.requests, 0);
}

// ---- The user's ----------------------------------------------------------------------

void PlaybackMachine::play()
{
    if (failed() || m_playing)
        return;
    setPlaying(true);
    if (auto* opening = std::get_if<Opening>(&m_state)) {
        opening->played = true;
    } else if (auto* settled = std::get_if<Settled>(&m_state)) {
        // The core goes to the paused picture's frame first.
        if (const std::optional<CoreAim> aim = settled->aim)
            sendSeek(aim->seconds, aim->readFrom, true);
    } else if (auto* finding = std::get_if<FindingPicture>(&m_state)) {
        // A seek whose picture is not in yet plays from its time: where does decoding start?
        // Otherwise the core stands where play stopped.
        if (finding->reportsTarget)
            locate(finding->target);
        else
            m_state = Settled {};
    } else if (std::holds_alternative<AskingPosition>(m_state)) {
        // Playing, the core reports where it is; where it stood is void.
        m_state = Settled {};
    }
    resumeCore();
    updateCore();
}

void PlaybackMachine::pause()
{
    if (failed())
        return;
    const bool was = m_playing;
    setPlaying(false);
    if (!m_pause.told())
        tellPause(true);
    if (was)
        stopped();
    updateCore();
}

void PlaybackMachine::seek(double seconds)
{
    if (failed())
        return;
    if (auto* opening = std::get_if<Opening>(&m_state))
        opening->seekWhenLoaded = seconds;
    else
        startSeek(seconds);
    updateCore();
}

// ---- The core's ----------------------------------------------------------------------

void PlaybackMachine::coreReady()
{
    if (failed())
        return;
    m_core.ready = true;
    // The core starts paused; a play() made before it existed is sent now.
    resumeCore();
    updateCore();
}

void PlaybackMachine::coreLoaded(double duration, const QSize& videoSize)
{
    if (failed())
        return;
    m_core.loaded = true;
    m_core.duration = duration;
    m_core.videoSize = videoSize;
    announceLoaded();
    updateCore();
}

void PlaybackMachine::pauseSet(quint64 command)
{
    // Once the newest is answered, ask what the core made of it: play() at the end of the
    // file is undone by the core at once, without a report.
    if (!failed() && m_pause.answered(command))
        m_effects.coreAskPause();
}

void PlaybackMachine::videoSet(quint64 command)
{
    m_video.answered(command);
}

void PlaybackMachine::pauseIs(bool paused)
{
    pauseChanged(paused);
}

void PlaybackMachine::pauseChanged(bool paused)
{
    // The core's word counts once it has answered ours, and is news where it differs from
    // what it was told: a core held paused while the player waits to play is no news.
    if (failed() || !m_pause.settled() || paused == m_pause.told())
        return;
    if (paused) {
        // At the end of the file: told to play, it was playing.
        m_pause.setItself(true);
        setPlaying(false);
        stopped();
    } else {
        tellPause(true); // it never plays unless told to
    }
    updateCore();
}

void PlaybackMachine::seekSent(quint64 seek, bool refused)
{
    if (failed())
        return;
    // A refused seek moves nothing: it ends where the core stands.
    if (m_seeks.answered(seek, refused))
        landed();
    updateCore();
}

void PlaybackMachine::seekStarted()
{
    m_seeks.started();
}

void PlaybackMachine::restarted()
{
    if (failed())
        return;
    m_core.shownFrame = true;
    if (m_seeks.restarted())
        landed();
    updateCore();
}

void PlaybackMachine::positionIs(quint64 question, std::optional<double> seconds)
{
    const auto* asking = std::get_if<AskingPosition>(&m_state);
    if (!asking || asking->question != question)
        return;
    // Before the core has shown a frame, it stands nowhere yet: the position stays.
    report(seconds && m_core.shownFrame ? *seconds : m_position, true);
    if (!m_playing && readable())
        findPicture(m_position, false);
    else
        m_state = Settled {};
    updateCore();
}

void PlaybackMachine::positionChanged(double seconds)
{
    // Before the first frame, and while a seek runs, the core reports positions about to
    // change; paused, the position is that of the reader's picture.
    if (m_core.shownFrame && std::holds_alternative<Settled>(m_state) && showsCoreFrames())
        report(seconds, false);
}

// The core holds the last frame at the end, but pauses there only once its sound has
// drained: paused now, so that a seek from the end shows its frame and plays nothing.
//
// A core that decodes no video, or has not yet answered that it does again, may have nothing
// left to play wherever it stands: its end is no news.
void PlaybackMachine::reachedEnd()
{
    if (m_core.atEnd || !m_core.loaded || failed() || !m_video.told() || !m_video.settled())
        return;
    m_core.atEnd = true;
    m_effects.flushTime();
    pause();
    m_effects.reportEnded();
}

void PlaybackMachine::leftEnd()
{
    m_core.atEnd = false;
}

void PlaybackMachine::coreFailed(const QString& message)
{
    if (failed())
        return;
    m_state = Failed {};
    if (std::exchange(m_playing, false))
        m_effects.reportPlaying(false);
    m_effects.reportFailed(message);
}

void PlaybackMachine::coreFrame(const QImage& image)
{
    if (!failed() && !image.isNull() && showsCoreFrames())
        m_effects.reportPicture(image, std::nullopt);
}

// ---- The reader's --------------------------------------------------------------------

void PlaybackMachine::readerOpened(bool readable, std::optional<FrameTime> lastFrame)
{
    if (failed())
        return;
    m_reader.status = readable ? Reader::Status::readable : Reader::Status::unreadable;
    m_reader.lastFrame = lastFrame;
    announceLoaded();
    updateCore();
}

void PlaybackMachine::picture(quint64 request, const QImage& image, const FrameTime& frame, double readFrom)
{
    // A picture asked for before play started, or before the one on screen, is stale.
    if (m_playing || failed() || request < m_reader.shown)
        return;
    m_reader.shown = request;
    m_reader.failed = false;
    if (!image.isNull())
        m_effects.reportPicture(image, frame);
    const auto* finding = std::get_if<FindingPicture>(&m_state);
    if (finding && request == m_reader.requests) {
        if (finding->reportsTarget) {
            // A time before the first frame shows that frame and keeps its own time.
            const double target = finding->target;
            const double shown = MediaTime::begunBy(frame.start, target) ? frame.start : target;
            m_state = Settled { CoreAim { shown, readFrom } };
            report(shown, true);
        } else {
            m_state = Settled {};
        }
    }
    updateCore();
}

void PlaybackMachine::located(quint64 request, double readFrom)
{
    const auto* finding = std::get_if<FindingReadPoint>(&m_state);
    if (finding && request == m_reader.requests)
        sendSeek(finding->target, readFrom, false);
    updateCore();
}

// The reader could not read the picture there (it said why): the core's picture stands in,
// and a seek goes to the time itself.
void PlaybackMachine::readerFailed(quint64 request)
{
    if (request != m_reader.requests || failed())
        return;
    m_reader.failed = true;
    if (const auto* finding = std::get_if<FindingReadPoint>(&m_state)) {
        sendSeek(finding->target, std::nullopt, false);
    } else if (const auto* picture = std::get_if<FindingPicture>(&m_state)) {
        if (picture->reportsTarget)
            sendSeek(picture->target, std::nullopt, false);
        else
            m_state = Settled {};
    }
    updateCore();
}

// ---- Steps ---------------------------------------------------------------------------

bool PlaybackMachine::showsCoreFrames() const
{
    return m_reader.status == Reader::Status::unreadable || m_reader.failed || (m_playing && !m_seeks.behind());
}

// Play stopped, by the user or by the core: the picture becomes the reader's where the core
// stopped, or where a seek on its way goes.
void PlaybackMachine::stopped()
{
    // Asked after the core was told to pause: the answer is where it stopped.
    if (std::holds_alternative<Settled>(m_state) || std::holds_alternative<AskingPosition>(m_state)) {
        askPosition();
    } else if (const auto* finding = std::get_if<FindingReadPoint>(&m_state)) {
        findPicture(finding->target, true);
    } else if (const auto* seeking = std::get_if<CoreSeeking>(&m_state)) {
        // An aim's landing asks where the core stopped, as does a seek the reader cannot show.
        if (!seeking->aim && readable())
            findPicture(seeking->target, true);
    }
}

// Once the core has loaded the file and answered for its length and picture, and the
// reader has found the last frame.
void PlaybackMachine::announceLoaded()
{
    const auto* opening = std::get_if<Opening>(&m_state);
    if (!opening || !m_core.loaded || m_reader.status == Reader::Status::unknown)
        return;
    const Opening opened = *opening;
    m_state = Settled {};
    // Before the receivers of loaded() seek on their own.
    if (opened.seekWhenLoaded) {
        startSeek(*opened.seekWhenLoaded);
    } else if (!m_playing && readable()) {
        // Paused on the first picture, unless the core played meanwhile.
        if (opened.played)
            askPosition();
        else if (m_reader.shown != m_reader.requests)
            m_state = FindingPicture {};
    }
    m_effects.reportLoaded(m_core.duration, m_core.videoSize, m_reader.lastFrame);
}

// Paused, the reader finds and shows the frame on screen at the time first; playing, it
// finds where reading starts for it. Either way the core then seeks there (sendSeek()).
void PlaybackMachine::startSeek(double seconds)
{
    m_effects.dropHeldTime();
    if (!readable())
        sendSeek(seconds, std::nullopt, false);
    else if (m_playing)
        locate(seconds);
    else
        findPicture(seconds, true);
}

void PlaybackMachine::findPicture(double seconds, bool reportsTarget)
{
    // A seek's picture is the reader's alone: the core stays where it was.
    if (reportsTarget)
        m_seeks.leftBehind();
    m_state = FindingPicture { seconds, reportsTarget };
    m_effects.readerShow(++m_reader.requests, seconds);
}

void PlaybackMachine::locate(double seconds)
{
    m_state = FindingReadPoint { seconds };
    m_effects.readerLocate(++m_reader.requests, seconds);
}

void PlaybackMachine::sendSeek(double seconds, std::optional<double> readFrom, bool aim)
{
    // It lands on a frame it decodes: the video first (the core handles commands in order).
    tellVideo(true);
    m_state = CoreSeeking { seconds, aim };
    m_effects.coreSeek(m_seeks.send(), seconds, readFrom);
    resumeCore();
}

// The newest core seek has landed (or was refused): an aim's position was reported with its
// picture, and playing goes on from it; otherwise the core says where it stands.
void PlaybackMachine::landed()
{
    const auto* seeking = std::get_if<CoreSeeking>(&m_state);
    if (!seeking)
        return;
    if (seeking->aim && m_playing)
        m_state = Settled {};
    else
        askPosition();
}

void PlaybackMachine::askPosition()
{
    m_state = AskingPosition { ++m_questions };
    m_effects.coreAskPosition(m_questions);
}

void PlaybackMachine::report(double seconds, bool now)
{
    m_position = seconds;
    m_effects.reportTime(seconds, now);
}

void PlaybackMachine::tellPause(bool paused)
{
    if (m_core.ready) // else told when the core is ready
        m_effects.corePause(m_pause.tell(paused), paused);
}

void PlaybackMachine::tellVideo(bool decoding)
{
    if (m_core.ready && m_video.told() != decoding)
        m_effects.coreVideo(m_video.tell(decoding), decoding);
}

// Playing, the core plays once it is ready, and stands where the player does or is on its
// way there: it never plays from a place the user left.
void PlaybackMachine::resumeCore()
{
    if (m_playing && m_pause.told() && (!m_seeks.behind() || m_seeks.catchingUp()))
        tellPause(false);
}

void PlaybackMachine::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    m_effects.reportPlaying(playing);
    if (playing)
        m_effects.readerRest();
}

void PlaybackMachine::updateCore()
{
    if (failed())
        return;
    const bool rendering = showsCoreFrames();
    if (std::exchange(m_core.rendering, rendering) != rendering)
        m_effects.coreRendering(rendering);
    // A core left behind by the reader's pictures, with no seek on its way, would only hold
    // its decoder's frames (hundreds of megabytes at 4K) beside the reader's: it lets them go
    // until it is sent somewhere, which decodes from a keyframe anyway.
    tellVideo(!(readable() && !m_reader.failed && m_seeks.behind() && !m_seeks.catchingUp()));
}
