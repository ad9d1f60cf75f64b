/*
 * Implements the command slots and their bindings. install stores the action under a fresh token
 * and returns a binding that carries the slot and that token. Resetting a binding, move-assigning
 * over it or destroying it clears the slot through that token.
 */
#include "Commands/CommandBridge.h"

#include <utility>

CommandBridge& CommandBridge::shared()
{
    static CommandBridge bridge;
    return bridge;
}

CommandBridge::Binding CommandBridge::Slot::install(Action action)
{
    m_action = std::move(action);
    // Tokens count up from 1 and are not reused within a slot, so once another install replaces
    // the action, a binding from an earlier install no longer matches.
    m_token = m_nextToken++;
    return Binding(this, m_token);
}

void CommandBridge::Slot::run() const
{
    const Action action = m_action;
    if (action)
        action();
}

void CommandBridge::Slot::clear(quint64 token)
{
    if (token != m_token)
        return;
    m_action = nullptr;
    m_token = 0;
}

CommandBridge::Binding::Binding(Binding&& other) noexcept
    : m_slot(std::exchange(other.m_slot, nullptr))
    , m_token(std::exchange(other.m_token, 0))
{
}

CommandBridge::Binding& CommandBridge::Binding::operator=(Binding&& other) noexcept
{
    // Guards against self-move: without it, reset would clear this binding's own slot and then
    // copy back its own emptied fields.
    if (this != &other) {
        reset();
        m_slot = std::exchange(other.m_slot, nullptr);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

CommandBridge::Binding::~Binding()
{
    reset();
}

void CommandBridge::Binding::reset()
{
    if (m_slot)
        m_slot->clear(m_token);
    m_slot = nullptr;
    m_token = 0;
}
