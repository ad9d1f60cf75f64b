#pragma once

#include <QtGlobal>

// A flag the core is told (whether it pauses, whether it decodes its video), for
// PlaybackMachine. The core answers each command in order; until it has answered the newest,
// what it reports of the flag is stale (it may still be about an older command). Once
// answered, its word is the truth, also where it changed the flag on its own (at the end of
// the file it undoes play() without a word).
class CoreFlag {
public:
    explicit CoreFlag(bool initial)
        : m_told(initial)
    {
    }

    // What the core was last told (or said itself).
    bool told() const { return m_told; }
    // Tells it: the number of the command, which the core's answer carries.
    quint64 tell(bool value)
    {
        m_told = value;
        return ++m_newest;
    }
    // The core answered command `command`: true when that is the newest, so that its word is
    // current from now on.
    bool answered(quint64 command)
    {
        if (command != m_newest)
            return false;
        m_answered = command;
        return true;
    }
    // Whether the core's own word can be believed: every command is answered.
    bool settled() const { return m_answered == m_newest; }
    // The core set the flag on its own.
    void setItself(bool value) { m_told = value; }

private:
    bool m_told;
    quint64 m_newest = 0;
    quint64 m_answered = 0;
};
