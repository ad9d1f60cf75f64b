#include "Platform/Player/PlaybackMachine.h"

#include "Platform/Media/MediaTime.h"

#include <utility>

PlaybackMachine::PlaybackMachine(Effects& effects)
    : m_effects(effects)
{
}

void PlaybackMachine::start()
{
    // Until the reader says it cannot read the picture, the core's frames are not drawn.
    m_effects.coreRendering(false);
    m_effects.readerShow(++m_requests, 0);
}

// ---- The user's ----------------------------------------------------------------------

void PlaybackMachine::play()
{
    if (m_state == State::failed || m_playing)
        return;
    setPlaying(true);
    switch (m_state) {
    case State::findingPicture:
        // A seek whose picture is not in yet plays from its time: where does decoding start?
        if (m_reportsTarget) {
            m_state = State::findingReadPoint;
            m_effects.readerLocate(++m_requests, m_target);
            return;
        }
        m_state = State::settled; // the core stands where play stopped
        break;
    case State::askingStop:
        m_state = State::settled;
        break;
    case State::settled:
        // The core goes to the paused picture's frame first.
        if (const auto aim = std::exchange(m_coreAim, std::nullopt)) {
            m_reportedByPicture = true;
            sendSeek(aim->seconds, aim->readFrom);
            return;
        }
        break;
    default:
        break;
    }
    resumeCore();
}

void PlaybackMachine::pause()
{
    if (m_state == State::failed)
        return;
    const bool was = m_playing;
    setPlaying(false);
    if (!m_toldPaused)
        tellPause(true);
    if (!was)
        return;
    switch (m_state) {
    case State::settled:
        askStop();
        break;
    case State::findingReadPoint:
        findPicture(m_target, true);
        break;
    case State::coreSeeking:
    case State::askingLanding:
        // The core was only aiming at the paused picture on screen: it stays.
        if (m_reportedByPicture)
            m_state = State::settled;
        // A seek on the way while playing becomes a paused one: the reader shows its frame.
        else if (m_reader == Reader::readable)
            findPicture(m_target, true);
        break;
    default:
        break;
    }
}

void PlaybackMachine::seek(double seconds)
{
    if (m_state == State::failed)
        return;
    if (m_state == State::opening) {
        m_seekWhenLoaded = seconds;
        return;
    }
    startSeek(seconds);
}

// ---- The core's ----------------------------------------------------------------------

void PlaybackMachine::coreReady()
{
    m_coreReady = true;
    // The core starts paused; a play() made before it existed is sent now.
    if (m_state != State::findingReadPoint)
        resumeCore();
}

void PlaybackMachine::coreLoaded(double duration, const QSize& videoSize)
{
    m_coreLoaded = true;
    m_duration = duration;
    m_videoSize = videoSize;
    announceLoaded();
}

void PlaybackMachine::pauseSet()
{
    // Once our requests are answered, ask what the core made of them: play() at the end of
    // the file is undone by the core at once, without a report.
    if (--m_pausesDue == 0)
        m_effects.coreAskPause();
}

void PlaybackMachine::pauseIs(bool paused)
{
    if (m_pausesDue == 0)
        pauseChanged(paused);
}

void PlaybackMachine::pauseChanged(bool paused)
{
    const bool corePlays = !paused;
    if (m_pausesDue > 0 || m_state == State::failed || corePlays == m_playing)
        return;
    // The core's word, once it has answered ours.
    m_toldPaused = paused;
    if (paused) {
        setPlaying(false);
        if (m_state == State::settled)
            askStop();
    } else {
        setPlaying(true);
        if (m_state == State::askingStop)
            m_state = State::settled;
    }
}

void PlaybackMachine::seekSent(bool refused)
{
    --m_seeksDue;
    // A refused last seek moves nothing: ask where the core stands.
    if (refused && m_seeksDue == 0 && m_state == State::coreSeeking && !m_coreSeekRunning)
        finishSeek();
}

void PlaybackMachine::seekStarted()
{
    // The seek that runs now is the newest one once all are answered.
    if (m_state == State::coreSeeking && m_seeksDue == 0)
        m_coreSeekRunning = true;
}

void PlaybackMachine::restarted()
{
    m_restarted = true;
    if (m_state == State::coreSeeking && m_coreSeekRunning)
        finishSeek();
}

void PlaybackMachine::positionIs(quint64 question, std::optional<double> seconds)
{
    if (question != m_questions)
        return;
    if (m_state == State::askingStop) {
        // The picture where play stopped, with no seek of its own to report.
        if (seconds && m_restarted) {
            report(*seconds, true);
        } else {
            m_effects.flushTime();
        }
        if (m_reader == Reader::readable)
            findPicture(m_position, false);
        else
            m_state = State::settled;
    } else if (m_state == State::askingLanding) {
        m_state = State::settled;
        report(seconds.value_or(m_position), true);
        if (!m_playing && m_reader == Reader::readable)
            findPicture(m_position, false);
    }
}

void PlaybackMachine::positionChanged(double seconds)
{
    // Before the first frame, and while a seek runs, the core reports positions about to
    // change; paused, the position is that of the reader's picture.
    if (m_restarted && m_state == State::settled && showsCoreFrames())
        report(seconds, false);
}

// The core holds the last frame at the end, but pauses there only once its sound has
// drained: paused now, so that a seek from the end shows its frame and plays nothing.
void PlaybackMachine::reachedEnd()
{
    if (m_atEnd || !m_coreLoaded || m_state == State::failed)
        return;
    m_atEnd = true;
    m_effects.flushTime();
    pause();
    m_effects.reportEnded();
}

void PlaybackMachine::leftEnd()
{
    m_atEnd = false;
}

void PlaybackMachine::coreFailed(const QString& message)
{
    if (m_state == State::failed)
        return;
    m_state = State::failed;
    if (m_playing) {
        m_playing = false;
        m_effects.reportPlaying(false);
    }
    m_effects.reportFailed(message);
}

// ---- The reader's --------------------------------------------------------------------

void PlaybackMachine::readerOpened(bool readable, std::optional<FrameTime> lastFrame)
{
    m_reader = readable ? Reader::readable : Reader::unreadable;
    m_lastFrame = lastFrame;
    updateRendering();
    announceLoaded();
}

void PlaybackMachine::picture(quint64 request, const QImage& image, const FrameTime& frame, double readFrom)
{
    // A picture asked for before play started, or before the one on screen, is stale.
    if (m_playing || m_state == State::failed || request < m_shownRequest)
        return;
    m_shownRequest = request;
    if (std::exchange(m_coreFrames, false))
        updateRendering();
    if (!image.isNull())
        m_effects.reportPicture(image, frame);
    if (m_state != State::findingPicture || request != m_requests)
        return;
    m_state = State::settled;
    if (!m_reportsTarget)
        return;
    // A time before the first frame shows that frame and keeps its own time.
    const double shown = MediaTime::begunBy(frame.start, m_target) ? frame.start : m_target;
    m_coreAim = CoreAim { shown, readFrom };
    report(shown, true);
}

void PlaybackMachine::located(quint64 request, double readFrom)
{
    if (m_state == State::findingReadPoint && request == m_requests)
        sendSeek(m_target, readFrom);
}

// The reader could not read the picture there (it said why): the core's picture stands in,
// and a seek goes to the time itself.
void PlaybackMachine::readerFailed(quint64 request)
{
    if (request != m_requests || m_state == State::failed)
        return;
    m_coreFrames = true;
    updateRendering();
    if (m_state == State::findingReadPoint || (m_state == State::findingPicture && m_reportsTarget))
        sendSeek(m_target, std::nullopt);
    else if (m_state == State::findingPicture)
        m_state = State::settled;
}

// ---- Steps ---------------------------------------------------------------------------

// Once the core has loaded the file and answered for its length and picture, and the
// reader has found the last frame.
void PlaybackMachine::announceLoaded()
{
    if (m_state != State::opening || !m_coreLoaded || m_reader == Reader::unknown)
        return;
    m_state = State::settled;
    // Before the receivers of loaded() seek on their own.
    if (const auto seconds = std::exchange(m_seekWhenLoaded, std::nullopt))
        startSeek(*seconds);
    m_effects.reportLoaded(m_duration, m_videoSize, m_lastFrame);
}

// Paused, the reader finds and shows the frame on screen at the time first; playing, it
// finds where reading starts for it. Either way the core then seeks there (sendSeek()).
void PlaybackMachine::startSeek(double seconds)
{
    m_effects.dropHeldTime();
    m_coreAim.reset();
    m_reportedByPicture = false;
    m_target = seconds;
    if (m_reader != Reader::readable) {
        sendSeek(seconds, std::nullopt);
    } else if (m_playing) {
        m_state = State::findingReadPoint;
        m_effects.readerLocate(++m_requests, seconds);
    } else {
        findPicture(seconds, true);
    }
}

void PlaybackMachine::findPicture(double seconds, bool reported)
{
    m_state = State::findingPicture;
    m_target = seconds;
    m_reportsTarget = reported;
    m_effects.readerShow(++m_requests, seconds);
}

void PlaybackMachine::sendSeek(double seconds, std::optional<double> readFrom)
{
    m_state = State::coreSeeking;
    m_coreSeekRunning = false;
    ++m_seeksDue;
    m_effects.coreSeek(seconds, readFrom);
    resumeCore();
}

// The core has landed (or refused): a seek whose picture the reader showed was reported
// with it, and the core only readies it to play from there.
void PlaybackMachine::finishSeek()
{
    if (m_reportedByPicture) {
        m_state = State::settled;
        return;
    }
    m_state = State::askingLanding;
    m_effects.coreAskPosition(++m_questions);
}

void PlaybackMachine::askStop()
{
    m_state = State::askingStop;
    m_effects.coreAskPosition(++m_questions);
}

void PlaybackMachine::report(double seconds, bool now)
{
    m_position = seconds;
    m_effects.reportTime(seconds, now);
}

void PlaybackMachine::tellPause(bool paused)
{
    if (!m_coreReady)
        return; // sent when the core is ready
    m_toldPaused = paused;
    ++m_pausesDue;
    m_effects.corePause(paused);
}

// Playing, the core plays once it is ready and aimed.
void PlaybackMachine::resumeCore()
{
    if (m_playing && m_toldPaused && m_coreReady)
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
    updateRendering();
}

void PlaybackMachine::updateRendering()
{
    const bool rendering = showsCoreFrames();
    if (std::exchange(m_rendering, rendering) != rendering)
        m_effects.coreRendering(rendering);
}
