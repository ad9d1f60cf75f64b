/*
 * Keeps the reported state for implementations and emits each signal only when its value changes,
 * except the time, which `always` forces. forgetFile() resets what open() drops, quietly for time,
 * duration, size and last frame.
 */
#include "Platform/Player/Player.h"

void Player::setPlayingState(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
    // Starting play clears the shown frame, so shownFrameChanged() follows playingChanged().
    if (playing)
        setShownFrameState(std::nullopt);
}

void Player::setTimeState(double seconds, bool always)
{
    if (!always && seconds == m_time)
        return;
    m_time = seconds;
    emit timeChanged(seconds);
}

void Player::setLoadedState(double duration, const QSize& videoSize, std::optional<FrameTime> lastFrame)
{
    m_duration = duration;
    m_videoSize = videoSize;
    m_lastFrame = lastFrame;
    emit loaded();
}

void Player::setFrameState(const QImage& frame)
{
    // Two null images count as equal: a null frame emits frameReady() only when it replaces a
    // picture, while any non-null one always emits.
    if (frame.isNull() && m_frame.isNull())
        return;
    m_frame = frame;
    emit frameReady();
}

void Player::setShownFrameState(std::optional<FrameTime> frame)
{
    if (frame == m_shownFrame)
        return;
    m_shownFrame = frame;
    emit shownFrameChanged();
}

void Player::forgetFile()
{
    m_time = 0;
    m_duration = 0;
    m_videoSize = {};
    m_lastFrame.reset();
    setFrameState({});
    setShownFrameState(std::nullopt);
    setPlayingState(false);
}
