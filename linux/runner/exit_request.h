#pragma once

#include <functional>
#include <memory>

// The one way the host quits. A closed window or a stop signal runs the app's exit handler
// once and quits when it proceeds; later closes wait for that same tear-down. A second stop
// signal, or the grace period after the first request, quits at once so that a stuck
// tear-down never keeps the process alive.
class ExitRequest {
public:
    using Handler = std::function<void(std::function<void()> proceed)>;
    using Quit = std::function<void(bool forced)>;
    // Runs the given function once the grace period after the first request has passed.
    using GraceTimer = std::function<void(std::function<void()> expired)>;

    ExitRequest(Quit quit, GraceTimer graceTimer);

    void setHandler(Handler handler);
    // The window was asked to close; true when it may close now.
    bool windowClosing();
    void stopSignalled();

private:
    void request();

    struct State {
        bool requested = false;
        bool quit = false;
    };
    Quit m_quit;
    GraceTimer m_graceTimer;
    Handler m_handler;
    // Shared with the proceed callback and the grace timer, which may outlive a request.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
