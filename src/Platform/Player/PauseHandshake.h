#pragma once

#include <QtGlobal>

// What the core was told of pausing, for PlaybackMachine. The core answers each pause command
// in order; until it has answered the newest, the pause flag it reports is stale (it may
// still be about an older command). Once answered, its flag is the truth, also where it
// changed the flag on its own (at the end of the file it undoes play() without a word).
class PauseHandshake {
public:
    // Whether the core was last told to pause (or said so itself); it starts paused.
    bool toldPaused() const { return m_toldPaused; }
    // Tells it: the number of the command, which the core's answer carries.
    quint64 tell(bool paused)
    {
        m_toldPaused = paused;
        return ++m_newest;
    }
    // The core answered command `command`: true when that is the newest, so that its flag is
    // current from now on.
    bool answered(quint64 command)
    {
        if (command != m_newest)
            return false;
        m_answered = command;
        return true;
    }
    // Whether the core's own flag can be believed: every command is answered.
    bool settled() const { return m_answered == m_newest; }
    // The core paused on its own.
    void pausedItself() { m_toldPaused = true; }

private:
    bool m_toldPaused = true;
    quint64 m_newest = 0;
    quint64 m_answered = 0;
};
