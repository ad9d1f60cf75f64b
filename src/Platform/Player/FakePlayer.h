#pragma once

#include "Platform/Player/Player.h"

#include <QStringList>

#include <vector>

// A scriptable stand-in for the real player, for tests and the screens tool: it records
// what is asked of it and reports only what its driver tells it to, at once, on the
// caller's thread. play() and pause() change isPlaying() at once, as the real player does;
// a seek is only recorded: report its finished position with setTime().
class FakePlayer : public Player {
    Q_OBJECT
public:
    using Player::Player;

    void open(const QString& path) override;
    void play() override;
    void pause() override;
    void seek(double seconds) override;
    void setFrameSize(const QSize& devicePixels, qreal devicePixelRatio = 1.0) override;

    // What was asked, in order.
    const QStringList& openedPaths() const { return m_openedPaths; }
    const std::vector<double>& seeks() const { return m_seeks; }
    int playCount() const { return m_playCount; }
    int pauseCount() const { return m_pauseCount; }
    QSize frameSize() const { return m_frameSize; }
    qreal devicePixelRatio() const { return m_devicePixelRatio; }

    // What the player reports.
    void setLoaded(double duration, const QSize& videoSize, std::optional<FrameTime> lastFrame = std::nullopt);
    void setTime(double seconds);
    void setFrame(const QImage& frame);
    void setShownFrame(std::optional<FrameTime> frame);
    void reachEnd(); // stops playing, then ended()
    void fail(const QString& message);

private:
    QStringList m_openedPaths;
    std::vector<double> m_seeks;
    int m_playCount = 0;
    int m_pauseCount = 0;
    QSize m_frameSize;
    qreal m_devicePixelRatio = 1.0;
};
