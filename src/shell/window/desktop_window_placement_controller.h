#pragma once

#include "common/async/task.h"

#include <QObject>
#include <QRectF>
#include <optional>

class DesktopWindow;
class DisplayInfo;
class PreferenceStore;

// Reopens the window where it was when that place is still on a display, and saves its placement
// after every settled move or resize and every maximise change. Saves run one at a time; events
// that come while one runs cause exactly one more. A maximised window is saved with the bounds
// it had before, and full screen is never saved.
class DesktopWindowPlacementController final : public QObject {
public:
    DesktopWindowPlacementController(DesktopWindow &window, DisplayInfo &displays, PreferenceStore &store);

    // Before the first show. Never fails: on any failure the window stays where the host put it.
    Task<> restoreBeforeShow();

    // From now on the window's events save its placement.
    void listen();

    // The most recent bounds of the window when not maximised.
    std::optional<QRectF> lastNormalBounds() const { return m_lastNormalBounds; }

private:
    void queueSave();
    Task<> drainSaveQueue();
    Task<> saveCurrentPlacement();

    DesktopWindow &m_window;
    DisplayInfo &m_displays;
    PreferenceStore &m_store;
    std::optional<QRectF> m_lastNormalBounds;
    bool m_savePending = false;
    bool m_saveRunning = false;
};
