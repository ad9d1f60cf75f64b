#pragma once

#include <QtGlobal>

// The core's seeks as it keeps them, for PlaybackMachine: one pending at a time, a newer one
// replacing it. Each seek sent is numbered and only the newest counts. The core's answer to
// it says it was queued (or refused: then nothing moves); the core's next seek event starts
// it, and the core's next playback restart after that is its landing. (An older seek's
// restart may still come between the newest's answer and its start: it is not the newest's.)
//
// It also knows whether the core's picture is of where the player stands: a paused seek is
// shown by the reader and leaves the core behind, until a seek sent after that has landed.
class CoreSeeks {
public:
    // A new seek: its number, which the core's answer carries.
    quint64 send()
    {
        m_phase = Phase::sent;
        return ++m_newest;
    }
    // The core answered seek `seek`: true when that was the newest and the core refused it,
    // which ends it where the core stands.
    bool answered(quint64 seek, bool refused)
    {
        if (seek != m_newest || m_phase != Phase::sent)
            return false;
        if (!refused) {
            m_phase = Phase::queued;
            return false;
        }
        land();
        return true;
    }
    // The core started a seek.
    void started()
    {
        if (m_phase == Phase::queued)
            m_phase = Phase::running;
    }
    // The core restarted playback: true when that landed the newest seek.
    bool restarted()
    {
        if (m_phase != Phase::running)
            return false;
        land();
        return true;
    }
    // Whether a seek sent has not landed yet.
    bool pending() const { return m_phase != Phase::idle; }

    // The player moved without the core.
    void leftBehind() { m_caughtUpBy = m_newest + 1; }
    // Whether the core's picture is elsewhere than the player: no seek sent since it was left
    // behind has landed.
    bool behind() const { return m_landed < m_caughtUpBy; }
    // Whether a seek to where the player stands is on its way to the core.
    bool catchingUp() const { return m_newest >= m_caughtUpBy; }

private:
    enum class Phase { idle, sent, queued, running };
    void land()
    {
        m_phase = Phase::idle;
        m_landed = m_newest;
    }

    Phase m_phase = Phase::idle;
    quint64 m_newest = 0;
    quint64 m_landed = 0;
    quint64 m_caughtUpBy = 0;
};
