#pragma once

#include "media/reference_player_controller.h"

#include <functional>

// The YouTube player. YouTube links open outside the application and this platform has no embedded
// web view, so nothing ever loads a video into it: it stays empty, docks no video, and its controls
// and stop do nothing but tell its listeners.
class YoutubePlayerController final : public ReferencePlayerController {
public:
    const std::optional<QString> &loadedSongId() const override { return m_none; }
    const std::optional<QString> &title() const override { return m_none; }
    bool isPlaying() const override { return false; }
    bool isBuffering() const override { return false; }

    Task<> togglePlayPause() override { co_return; }
    Task<> seek(std::chrono::milliseconds) override { co_return; }
    Task<> stop() override
    {
        notifyChanged();
        co_return;
    }

    // Installed by the application: a video whose owner refuses embedding, and a link opened outside.
    std::function<void(const QString &link)> onEmbedRestricted;
    std::function<void(const QString &link)> onOpenExternally;

private:
    std::optional<QString> m_none;
};
