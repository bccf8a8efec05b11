/*
 * Decodes the JSON text an embedded player page posts into a typed message, and classifies
 * addresses the view navigates to. Decoding is all or nothing: the type picks the entries to read,
 * and one bad entry drops the whole message. The address checks are independent of the decoding
 * and look only at the text they are given.
 */
#include "reference/players/embed_messages.h"

#include "common/json.h"
#include "reference/links/known_hosts.h"

#include <QUrl>
#include <cmath>

namespace {

// A number entry in whole milliseconds; 0 when absent, none when it is no finite number.
std::optional<std::chrono::milliseconds> embedMillis(const Json &json, const char *name)
{
    const auto found = json.find(name);
    if (found == json.end())
        return std::chrono::milliseconds{0};
    if (!found->is_number())
        return std::nullopt;
    // The limit also keeps the rounding within range. Halves round away from zero, so 1234.5
    // becomes 1235 ms; negative values within the limit pass through.
    const double value = found->get<double>();
    // Beyond any track's length: a page that posts it is not believed.
    if (!std::isfinite(value) || std::abs(value) > 1e12)
        return std::nullopt;
    return std::chrono::milliseconds{std::llround(value)};
}

// A boolean entry; false when absent, none when it is no boolean.
std::optional<bool> embedFlag(const Json &json, const char *name)
{
    const auto found = json.find(name);
    if (found == json.end())
        return false;
    if (!found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

} // namespace

std::optional<EmbedMessage> decodeEmbedMessage(const QString &text)
{
    const std::string utf8 = text.toStdString();
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    const Json json = Json::parse(utf8, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto type = json.find("type");
    if (type == json.end() || !type->is_string())
        return std::nullopt;
    const std::string name = type->get<std::string>();
    EmbedMessage message;
    if (name == "ready") {
        message.type = EmbedMessage::Type::ready;
        return message;
    }
    if (name == "error") {
        // An error without a text code is dropped, unlike an update, whose entries may be absent.
        const auto code = json.find("code");
        if (code == json.end() || !code->is_string())
            return std::nullopt;
        message.type = EmbedMessage::Type::error;
        message.code = QString::fromStdString(code->get<std::string>());
        return message;
    }
    if (name != "update")
        return std::nullopt;
    // {"type":"update","position":1500} gives 1500 ms, a duration of 0, not paused and not
    // buffering. An entry that is present but null has the wrong type and drops the message.
    const std::optional<std::chrono::milliseconds> position = embedMillis(json, "position");
    const std::optional<std::chrono::milliseconds> duration = embedMillis(json, "duration");
    const std::optional<bool> paused = embedFlag(json, "paused");
    const std::optional<bool> buffering = embedFlag(json, "buffering");
    if (!position || !duration || !paused || !buffering)
        return std::nullopt;
    message.type = EmbedMessage::Type::update;
    message.position = *position;
    message.duration = *duration;
    message.paused = *paused;
    message.buffering = *buffering;
    return message;
}

bool isNonNavigationUrl(const QString &address)
{
    return address.isEmpty() || address.startsWith(QLatin1String("about:")) || address.startsWith(QLatin1String("data:"));
}

bool isSpotifyWebPlayerLanding(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Compares the whole host, so an address that merely mentions it in a path or query does not
    // match. Lowercasing expects the known host to be in lower case.
    return url.isValid() && url.host().toLower() == knownHosts::spotifyWebPlayer;
}
