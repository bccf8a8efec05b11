#include "shell/keyboard/pending_undo.h"

PendingUndo::Token PendingUndo::arm(std::function<void()> undo, MessageBarHost *messenger)
{
    m_token = m_nextToken++;
    m_undo = std::move(undo);
    m_messenger = messenger;
    return m_token;
}

void PendingUndo::disarm(Token token)
{
    if (token == 0 || token != m_token)
        return;
    m_token = 0;
    m_undo = nullptr;
    m_messenger = nullptr;
}

void PendingUndo::fire()
{
    if (!isArmed())
        return;
    const Token token = m_token;
    const auto undo = m_undo;
    MessageBarHost *messenger = m_messenger;
    // The bar goes first: an undo that fails at once shows its own message, which must stay.
    if (messenger)
        messenger->hideCurrent();
    disarm(token);
    if (undo)
        undo();
}
