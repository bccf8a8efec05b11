#pragma once

#include "common/observable/subscription.h"
#include "common/observable/value_holder.h"

#include <chrono>
#include <functional>
#include <vector>

class AppKeyFilter;
class QKeyEvent;
class ReferencePlayerController;
class VideoSizeController;

// The playback keys on every screen, ahead of the focused view: they act on the first player of
// the list (YouTube, Spotify, local audio) that has a track loaded.
class GlobalPlayerKeys {
public:
    static constexpr std::chrono::milliseconds kSeekStep{5000};

    struct Players {
        std::vector<ReferencePlayerController *> controllers; // in the order they are asked
        ReferencePlayerController *youtube = nullptr;
    };
    struct Video {
        VideoSizeController *size = nullptr; // none: V does nothing
        ValueHolder<bool> &hidden;
    };

    GlobalPlayerKeys(AppKeyFilter &keys, Players players, Video video, std::function<bool()> menuOpen);

    // Whether the key was handled.
    bool onKey(const QKeyEvent &event);

    ReferencePlayerController *activePlayer() const;

private:
    void seekBy(std::chrono::milliseconds step);

    Players m_players;
    Video m_video;
    std::function<bool()> m_menuOpen;
    Subscription m_handler;
};

// Whether the focus lies in an editable line, text or spin box.
bool textInputHasFocus();
