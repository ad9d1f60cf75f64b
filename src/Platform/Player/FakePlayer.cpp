/*
 * Records each request in order and reports only what its driver sets: play and pause change the
 * playing state at once, a seek is only appended, and each setter passes straight to the inherited
 * state setters.
 */
#include "Platform/Player/FakePlayer.h"

void FakePlayer::open(const QString& path)
{
    m_openedPaths.append(path);
    // Forgets the previous file's state after recording the path, as MpvPlayer::open() does.
    forgetFile();
}

void FakePlayer::play()
{
    ++m_playCount;
    setPlayingState(true);
}

void FakePlayer::pause()
{
    ++m_pauseCount;
    setPlayingState(false);
}

void FakePlayer::seek(double seconds)
{
    m_seeks.push_back(seconds);
}

void FakePlayer::setFrameSize(const QSize& devicePixels, qreal devicePixelRatio)
{
    m_frameSize = devicePixels;
    m_devicePixelRatio = devicePixelRatio;
}

void FakePlayer::setLoaded(double duration, const QSize& videoSize, std::optional<FrameTime> lastFrame)
{
    setLoadedState(duration, videoSize, lastFrame);
}

void FakePlayer::setTime(double seconds)
{
    // Passes true, the flag MpvPlayer gives a time reported at once rather than held back by its
    // rate limit.
    setTimeState(seconds, true);
}

void FakePlayer::setFrame(const QImage& frame)
{
    setFrameState(frame);
}

void FakePlayer::setShownFrame(std::optional<FrameTime> frame)
{
    setShownFrameState(frame);
}

void FakePlayer::reachEnd()
{
    // Playing stops before ended() is emitted, so its receivers already see the player stopped.
    setPlayingState(false);
    emit ended();
}

void FakePlayer::fail(const QString& message)
{
    emit failed(message);
}
