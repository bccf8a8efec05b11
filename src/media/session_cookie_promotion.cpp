/*
 * Turns the text of a cookie list into the parameters of a call that sets the matching session
 * cookies again with an expiry. Entries that do not qualify are skipped one by one, so a single
 * malformed cookie does not spoil the rest.
 */
#include "media/session_cookie_promotion.h"

#include "common/json.h"

std::optional<SessionCookiePromotion> buildSessionCookiePromotion(const QString &cookieListText, const QDateTime &expiry,
                                                                  const QStringList &names)
{
    if (cookieListText.isEmpty())
        return std::nullopt;
    const Json list = Json::parse(toStdString(cookieListText), nullptr, false);
    // The key is checked before it is read, because operator[] on a const Json must not be given a
    // missing key.
    if (list.is_discarded() || !list.is_object() || !list.contains("cookies") || !list["cookies"].is_array())
        return std::nullopt;
    Json cookies = Json::array();
    SessionCookiePromotion promotion;
    for (const Json &entry : list["cookies"]) {
        if (!entry.is_object())
            continue;
        // Both helpers take a missing key and a value of another type alike as no match, so the
        // typed reads below cannot throw.
        const auto text = [&entry](const char *key) { return entry.contains(key) && entry[key].is_string(); };
        const auto isTrue = [&entry](const char *key) { return entry.contains(key) && entry[key].is_boolean() && entry[key].get<bool>(); };
        if (!text("name") || !names.contains(fromStdString(entry["name"].get<std::string>())) || !isTrue("session") || !text("value") ||
            !text("domain"))
            continue;
        Json cookie = Json::object();
        cookie["name"] = entry["name"];
        cookie["value"] = entry["value"];
        cookie["domain"] = entry["domain"];
        cookie["path"] = text("path") ? entry["path"] : Json("/");
        cookie["secure"] = isTrue("secure");
        cookie["httpOnly"] = isTrue("httpOnly");
        if (text("sameSite"))
            cookie["sameSite"] = entry["sameSite"];
        // Whole seconds since the epoch in UTC: an expiry one day after the epoch becomes 86400.
        cookie["expires"] = expiry.toSecsSinceEpoch();
        cookies.push_back(std::move(cookie));
        promotion.names << fromStdString(entry["name"].get<std::string>());
    }
    if (promotion.names.isEmpty())
        return std::nullopt;
    promotion.parameters = compactJson(Json{{"cookies", std::move(cookies)}});
    return promotion;
}
