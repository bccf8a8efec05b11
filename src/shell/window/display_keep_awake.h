#pragma once

// Keeps the display from sleeping or blanking while a performance runs. Neither call waits for
// the desktop nor fails: where the desktop offers no such service, nothing happens.
class DisplayKeepAwake {
public:
    virtual ~DisplayKeepAwake() = default;

    // The display stays on until allowSleep; asking again while awake changes nothing.
    virtual void keepAwake() = 0;
    virtual void allowSleep() = 0;
};
