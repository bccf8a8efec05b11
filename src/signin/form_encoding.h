#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <initializer_list>
#include <utility>

// An application/x-www-form-urlencoded body: each name and value percent-encoded whole, so "+",
// "&" and "=" inside a value survive.
inline QByteArray formEncoded(std::initializer_list<std::pair<QString, QString>> fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}
