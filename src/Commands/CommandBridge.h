#pragma once

#include <QtGlobal>

#include <functional>

// The one road from the menu bar to the screen that can serve a command. Each command has
// one slot holding an optional action; a screen installs its action while it is on screen
// and the menu runs whatever is installed when the item is chosen. An empty slot does
// nothing. Main thread only.
//
// A screen installs its actions when it is shown and resets the bindings it got back when
// it is hidden. A binding clears only what it installed itself, never what another screen
// installed over it meanwhile: the root view builds a new screen before the old one is
// gone, so an unconditional clear from the leaving screen would disable the newcomer's
// command. A binding also clears when destroyed.
class CommandBridge {
public:
    using Action = std::function<void()>;

    class Binding;

    class Slot {
    public:
        // Replaces whatever the slot held; the binding clears it again when it goes.
        [[nodiscard]] Binding install(Action action);
        bool isInstalled() const { return static_cast<bool>(m_action); }
        // Runs the installed action, if any, on a copy: the action may replace or clear
        // its own slot while it runs.
        void run() const;

    private:
        friend class Binding;
        void clear(quint64 token);

        Action m_action;
        quint64 m_token = 0;
        quint64 m_nextToken = 1;
    };

    // Clears its slot when reset or destroyed, but only while the slot still holds the
    // action this binding installed.
    class Binding {
    public:
        Binding() = default;
        Binding(Binding&& other) noexcept;
        Binding& operator=(Binding&& other) noexcept;
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        ~Binding();

        void reset();

    private:
        friend class Slot;
        Binding(Slot* slot, quint64 token)
            : m_slot(slot)
            , m_token(token)
        {
        }

        Slot* m_slot = nullptr;
        quint64 m_token = 0;
    };

    static CommandBridge& shared();

    Slot openVideo;
    Slot exportVideo;
    Slot reset;
    Slot openProject;
    Slot saveProject;
    Slot saveProjectAs;
    Slot showHelp;
    Slot downloadSampleCSV;
    Slot showPreferences;

    CommandBridge(const CommandBridge&) = delete;
    CommandBridge& operator=(const CommandBridge&) = delete;

private:
    CommandBridge() = default;
};
