/*
 * Puts the saved placement back on the window, then saves it again as window events arrive. The
 * events only raise a pending flag, and a single coroutine works it off, so a burst of signals
 * shares one save. Restoring and saving share m_lastNormalBounds, which supplies the normal bounds
 * for a save made while the window is maximised.
 */
#include "shell/window/desktop_window_placement_controller.h"

#include "common/async/fire_and_forget.h"
#include "shell/window/desktop_window.h"
#include "shell/window/display_info.h"
#include "shell/window/saved_window_placement.h"

#include <QMetaObject>
#include <coroutine>

namespace {

// Resumes the awaiting task from the event loop, after the events already posted; never when the
// context is gone first.
struct NextEventLoopTurn {
    QObject *context;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const
    {
        // Queued explicitly: on the same thread the default connection type would resume the
        // waiter at once, inside the signal that started the save.
        QMetaObject::invokeMethod(context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const {}
};

} // namespace

DesktopWindowPlacementController::DesktopWindowPlacementController(DesktopWindow &window, DisplayInfo &displays, PreferenceStore &store)
    : m_window(window), m_displays(displays), m_store(store)
{
}

Task<> DesktopWindowPlacementController::restoreBeforeShow()
{
    try {
        const std::optional<SavedWindowPlacement> saved = co_await loadSavedWindowPlacement(m_store);
        const std::vector<WindowPlacementDisplay> displays = m_displays.allDisplays();
        if (displays.empty())
            co_return;
        const QString primaryId = m_displays.primaryDisplayId();
        const ResolvedWindowPlacement placement = resolveWindowPlacement(m_displays.cursorPoint(), displays, primaryId, saved);
        // Remembered here as well as on the window, so that a window that opens maximised already
        // has normal bounds to save.
        m_lastNormalBounds = placement.bounds;
        m_window.setBounds(placement.bounds);
        if (placement.maximize)
            m_window.maximize();
    } catch (...) {
        // The window opens where the host put it.
    }
}

void DesktopWindowPlacementController::listen()
{
    for (auto event : {&DesktopWindow::moved, &DesktopWindow::resized, &DesktopWindow::maximized, &DesktopWindow::unmaximized})
        connect(&m_window, event, this, &DesktopWindowPlacementController::queueSave);
}

// Three events during a running save only set the flag three times, and the loop in drainSaveQueue
// makes one more round for them.
void DesktopWindowPlacementController::queueSave()
{
    m_savePending = true;
    if (m_saveRunning)
        return;
    m_saveRunning = true;
    fireAndForget(drainSaveQueue(), QStringLiteral("window placement save"));
}

Task<> DesktopWindowPlacementController::drainSaveQueue()
{
    while (m_savePending) {
        // Cleared before the awaits, so that an event arriving during the save sets it again.
        // Clearing it afterwards would lose that event.
        m_savePending = false;
        NextEventLoopTurn turn{this};
        co_await turn;
        co_await saveCurrentPlacement();
    }
    m_saveRunning = false;
}

Task<> DesktopWindowPlacementController::saveCurrentPlacement()
{
    // Nothing may escape from here: an exception would end drainSaveQueue before it resets
    // m_saveRunning, and queueSave would then start no further save.
    try {
        if (m_window.isFullScreen())
            co_return;
        const bool maximized = m_window.isMaximized();
        if (!maximized)
            m_lastNormalBounds = m_window.bounds();
        // Still empty when nothing was restored and the window has been maximised at each save so
        // far.
        if (!m_lastNormalBounds)
            co_return;
        co_await saveWindowPlacement(m_store, *m_lastNormalBounds, maximized);
    } catch (...) {
        // The store keeps the previous placement whole; the next event saves again.
    }
}
