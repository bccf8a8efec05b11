#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <optional>

// The named session cookies of the web view made persistent: the parameters of the DevTools
// method "Storage.setCookies" and the names promoted (once per cookie).
struct SessionCookiePromotion {
    QByteArray parameters;
    QStringList names;
};

// From the DevTools cookie list ("Storage.getCookies"), only session cookies of the names with a
// text value and domain, each to expire at the time; none when no such cookie is there or the
// list is no JSON.
std::optional<SessionCookiePromotion> buildSessionCookiePromotion(const QByteArray &cookieList, const QDateTime &expiry,
                                                                  const QStringList &names);
