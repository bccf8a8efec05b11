#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The session cookies of a web view's cookie list made persistent: the parameters of the DevTools
// call "Storage.setCookies", and the names promoted (once per cookie).
struct SessionCookiePromotion {
    QString parameters;
    QStringList names;
};

// From the text of a "Storage.getCookies" answer: every cookie among the names that is a session
// cookie with a text value and domain, to expire at the given time. None when the text is empty or
// not a JSON object with a "cookies" list, or when no cookie matches.
std::optional<SessionCookiePromotion> buildSessionCookiePromotion(const QString &cookieListText, const QDateTime &expiry,
                                                                  const QStringList &names);
