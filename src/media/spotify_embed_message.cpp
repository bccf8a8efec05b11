/*
 * Decodes the player page's JSON text into a typed message, or into nothing. The type is settled
 * first, and then the fields that type uses are read, so a "ready" message ignores whatever else
 * it carries. One field of the wrong kind drops the whole message.
 */
#include "media/spotify_embed_message.h"

#include "common/json.h"

#include <cmath>

namespace {

// Beyond this a double no longer holds every whole millisecond.
constexpr double kLargestMs = 9007199254740992.0;

// False when the key holds something else than a finite number; the number rounded, else 0.
bool readMs(const Json &message, const char *key, std::chrono::milliseconds &out)
{
    // A missing key counts as success and leaves the caller's default in place.
    if (!message.contains(key))
        return true;
    const Json &value = message[key];
    if (!value.is_number())
        return false;
    const double ms = value.get<double>();
    // Checked before rounding, since llround has no defined result for a value out of its range.
    // Negative values within the limit pass.
    if (!std::isfinite(ms) || std::abs(ms) > kLargestMs)
        return false;
    // Rounds to the nearest millisecond: 1234.6 becomes 1235.
    out = std::chrono::milliseconds(std::llround(ms));
    return true;
}

// Same contract as readMs: false only for a wrong type, so "paused": 1 is refused while a missing
// "paused" stays false.
bool readFlag(const Json &message, const char *key, bool &out)
{
    if (!message.contains(key))
        return true;
    if (!message[key].is_boolean())
        return false;
    out = message[key].get<bool>();
    return true;
}

} // namespace

std::optional<SpotifyEmbedMessage> decodeSpotifyEmbedMessage(const QString &text)
{
    const Json message = Json::parse(toStdString(text), nullptr, false);
    if (message.is_discarded() || !message.is_object() || !message.contains("type") || !message["type"].is_string())
        return std::nullopt;
    const std::string type = message["type"].get<std::string>();
    SpotifyEmbedMessage decoded;
    if (type == "ready") {
        decoded.type = SpotifyEmbedMessage::Type::ready;
    } else if (type == "update") {
        decoded.type = SpotifyEmbedMessage::Type::update;
        if (!readMs(message, "position", decoded.position) || !readMs(message, "duration", decoded.duration) ||
            !readFlag(message, "paused", decoded.paused) || !readFlag(message, "buffering", decoded.buffering))
            return std::nullopt;
    } else if (type == "error") {
        decoded.type = SpotifyEmbedMessage::Type::error;
        if (!message.contains("code") || !message["code"].is_string())
            return std::nullopt;
        decoded.code = fromStdString(message["code"].get<std::string>());
    } else {
        return std::nullopt;
    }
    return decoded;
}
