#pragma once

class QKeyEvent;

// What a playback key does to the player that has a track loaded.
enum class PlayerKeyAction { none, stop, togglePlayPause, seekBack, seekForward, cycleVideoSize, toggleVideoHidden };

// What the playback keys look at besides the key.
struct PlayerKeyState {
    bool hasActivePlayer = false;
    bool menuOpen = false;
    // The focus lies in an editable text field, whose own keys Ctrl+Left and Ctrl+Right stay.
    bool textFieldFocused = false;
    bool youtubeHoldsVideo = false;
};

// The app-wide playback keys, first matching row wins: Ctrl+Shift+Space stops; Ctrl+Space and the
// play/pause media key toggle; Ctrl+Left and Previous Track seek back, Ctrl+Right and Next Track
// forward (repeats too); the stop media key stops; V cycles and Shift+V hides the docked video.
// Nothing without a loaded player, while the global menu is open, or on a key release; a repeat
// of Ctrl+Space, Stop or V does nothing. Modifiers a row does not name are not looked at.
PlayerKeyAction playerKeyAction(const QKeyEvent &event, const PlayerKeyState &state);
