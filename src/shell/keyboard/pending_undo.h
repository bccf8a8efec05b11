#pragma once

#include "shell/keyboard/message_bar_host.h"

#include <QtGlobal>
#include <functional>

// The one armed undo of a delete, fired by Ctrl+Z or the message bar's undo button.
class PendingUndo {
public:
    using Token = quint64;

    // Arms the undo, replacing any armed one; the returned token disarms it.
    Token arm(std::function<void()> undo, MessageBarHost *messenger);
    // Clears the undo when the token is the armed one.
    void disarm(Token token);
    // Hides the armed undo's message bar, disarms and runs it; nothing when none is armed.
    void fire();
    bool isArmed() const { return m_token != 0; }

private:
    Token m_nextToken = 1;
    Token m_token = 0;
    std::function<void()> m_undo;
    MessageBarHost *m_messenger = nullptr;
};
