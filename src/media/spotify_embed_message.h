#pragma once

#include <QString>
#include <chrono>
#include <optional>

// One message the Spotify player page posts, as JSON text with a "type".
struct SpotifyEmbedMessage {
    enum class Type { ready, update, error };
    Type type = Type::ready;
    // An update's playback state; a missing number is 0 and a missing flag false.
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds duration{0};
    bool paused = false;
    bool buffering = false;
    // An error's code: "api-load" or "autoplay".
    QString code;
};

// The message, or none for anything else: text that is not a JSON object, an unknown type, a
// number that is not a finite whole-millisecond count, a flag that is not a boolean, a code that is
// not a text. The page runs the embed's remote script, so nothing of it is taken unchecked.
std::optional<SpotifyEmbedMessage> decodeSpotifyEmbedMessage(const QString &text);
