#pragma once

// Shows the application's window full screen for a while and then gives it back exactly as it was.
class WindowFullScreen {
public:
    virtual ~WindowFullScreen() = default;

    // Full screen, remembering whether the window was maximised and where it stood; while already
    // entered, nothing.
    virtual void enterFullScreen() = 0;
    // Back to the remembered state (maximised, or normal at the remembered geometry); nothing when
    // not entered.
    virtual void leaveFullScreen() = 0;
};
