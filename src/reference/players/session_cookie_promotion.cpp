/*
 * Picks the wanted session cookies out of a DevTools cookie list and rebuilds each with an expiry,
 * which is what makes it persistent. Each accepted cookie adds one parameter object and one name,
 * so the two lists stay in step. Unsuitable cookies are skipped singly, while an unreadable list
 * gives no result at all.
 */
#include "reference/players/session_cookie_promotion.h"

#include "common/json.h"

namespace {

bool isTrue(const Json &cookie, const char *name)
{
    const auto found = cookie.find(name);
    // A missing or non-boolean entry counts as false, so a cookie without a "session" flag is not
    // taken for a session cookie.
    return found != cookie.end() && found->is_boolean() && found->get<bool>();
}

bool isText(const Json &cookie, const char *name)
{
    const auto found = cookie.find(name);
    return found != cookie.end() && found->is_string();
}

} // namespace

std::optional<SessionCookiePromotion> buildSessionCookiePromotion(const QByteArray &cookieList, const QDateTime &expiry,
                                                                  const QStringList &names)
{
    if (cookieList.isEmpty())
        return std::nullopt;
    const Json json = Json::parse(cookieList.constBegin(), cookieList.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto cookies = json.find("cookies");
    if (cookies == json.end() || !cookies->is_array())
        return std::nullopt;
    Json promoted = Json::array();
    SessionCookiePromotion promotion;
    for (const Json &cookie : *cookies) {
        // These checks must come first: the at() calls and text conversion below rely on the
        // entries being there as text.
        if (!cookie.is_object() || !isText(cookie, "name") || !isTrue(cookie, "session") || !isText(cookie, "value")
            || !isText(cookie, "domain"))
            continue;
        const QString name = QString::fromStdString(cookie.at("name").get<std::string>());
        if (!names.contains(name))
            continue;
        Json parameter = Json::object();
        parameter["name"] = cookie.at("name");
        parameter["value"] = cookie.at("value");
        parameter["domain"] = cookie.at("domain");
        parameter["path"] = isText(cookie, "path") ? cookie.at("path") : Json("/");
        parameter["secure"] = isTrue(cookie, "secure");
        parameter["httpOnly"] = isTrue(cookie, "httpOnly");
        // Left out when absent, where the path gets a default, so no value is made up for it.
        if (isText(cookie, "sameSite"))
            parameter["sameSite"] = cookie.at("sameSite");
        // Seconds, not milliseconds, and the same moment for every cookie.
        parameter["expires"] = expiry.toSecsSinceEpoch();
        promoted.push_back(std::move(parameter));
        // A name held by cookies of two domains is listed twice.
        promotion.names.append(name);
    }
    if (promotion.names.isEmpty())
        return std::nullopt;
    Json parameters = Json::object();
    parameters["cookies"] = std::move(promoted);
    promotion.parameters = QByteArray::fromStdString(parameters.dump());
    return promotion;
}
