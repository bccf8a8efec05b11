/*
 * Maps a key event and a snapshot of the application's state to one playback action, without
 * changing anything itself. Events that can never act are turned away first, then the switch
 * decides by key. A case whose conditions fail breaks out to none, which leaves the key to others.
 */
#include "shell/player/player_keys.h"

#include "shell/keyboard/key_combination.h"

#include <QKeyEvent>

PlayerKeyAction playerKeyAction(const QKeyEvent &event, const PlayerKeyState &state)
{
    if (event.type() != QEvent::KeyPress || !state.hasActivePlayer || state.menuOpen)
        return PlayerKeyAction::none;
    const KeyPress press = KeyPress::fromEvent(event);
    const KeyCombination &keys = press.combination;
    const bool pressOnly = !press.isRepeat;

    switch (keys.key) {
    case Qt::Key_Space:
        // Tested before plain Ctrl+Space, whose condition does not look at Shift and would turn a
        // stop into a toggle.
        if (keys.control && keys.shift && pressOnly)
            return PlayerKeyAction::stop;
        if (keys.control && pressOnly)
            return PlayerKeyAction::togglePlayPause;
        break;
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
        if (pressOnly)
            return PlayerKeyAction::togglePlayPause;
        break;
    case Qt::Key_Left:
        // Repeats are let through, so holding the keys goes on seeking.
        if (keys.control && !state.textFieldFocused)
            return PlayerKeyAction::seekBack;
        break;
    case Qt::Key_MediaPrevious: return PlayerKeyAction::seekBack;
    case Qt::Key_Right:
        if (keys.control && !state.textFieldFocused)
            return PlayerKeyAction::seekForward;
        break;
    case Qt::Key_MediaNext: return PlayerKeyAction::seekForward;
    case Qt::Key_MediaStop:
        if (pressOnly)
            return PlayerKeyAction::stop;
        break;
    case Qt::Key_V:
        // In an editable field V stays a typed letter.
        if (pressOnly && !state.textFieldFocused && state.youtubeHoldsVideo)
            return keys.shift ? PlayerKeyAction::toggleVideoHidden : PlayerKeyAction::cycleVideoSize;
        break;
    default: break;
    }
    return PlayerKeyAction::none;
}
