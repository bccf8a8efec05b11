#pragma once

#include <QString>
#include <chrono>
#include <optional>

// What the embedded player page posts: it is ready, its playback state, or an error. Only a
// message of a known type whose entries have their types (finite numbers, booleans, a text
// code) is taken; anything else the page posts is dropped.
struct EmbedMessage {
    enum class Type { ready, update, error };
    Type type = Type::ready;
    // "update": the position and the duration (0 until the embed knows it), to the millisecond.
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds duration{0};
    bool paused = false;
    bool buffering = false;
    // "error": "api-load", "autoplay" or another code.
    QString code;
};

std::optional<EmbedMessage> decodeEmbedMessage(const QString &text);

// An address that is no navigation away from the player page: empty, "about:" or "data:".
bool isNonNavigationUrl(const QString &address);
// An address on the host of Spotify's web player, where a sign-in lands.
bool isSpotifyWebPlayerLanding(const QString &address);
