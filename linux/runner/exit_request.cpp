/*
 * Turns window closes and stop signals into a single call of m_quit: requested lets the handler
 * start once, and quit is set just before m_quit runs.
 */
#include "exit_request.h"

ExitRequest::ExitRequest(Quit quit, GraceTimer graceTimer) : m_quit(std::move(quit)), m_graceTimer(std::move(graceTimer)) {}

void ExitRequest::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

bool ExitRequest::windowClosing()
{
    if (m_state->quit)
        return true;
    request();
    // Already true when no handler is set or when the handler proceeded before returning.
    return m_state->quit;
}

void ExitRequest::stopSignalled()
{
    if (m_state->requested && !m_state->quit) {
        m_state->quit = true;
        m_quit(true);
        return;
    }
    request();
}

void ExitRequest::request()
{
    if (m_state->requested)
        return;
    m_state->requested = true;
    if (!m_handler) {
        m_state->quit = true;
        m_quit(false);
        return;
    }
    // The callbacks hold the state weakly and copy m_quit, so they do nothing once this object is
    // gone.
    const std::weak_ptr<State> state = m_state;
    const Quit quit = m_quit;
    m_graceTimer([state, quit] {
        if (auto alive = state.lock(); alive && !alive->quit) {
            alive->quit = true;
            quit(true);
        }
    });
    m_handler([state, quit] {
        if (auto alive = state.lock(); alive && !alive->quit) {
            alive->quit = true;
            quit(false);
        }
    });
}
