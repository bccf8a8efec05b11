#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <functional>
#include <memory>

// Plays the user's browser: records the addresses the system opens and, for each, fetches the
// addresses `visit` gives, one after another, keeping what each answered.
class FakeBrowser {
public:
    struct Page {
        QUrl url;
        int status = 0;
        QByteArray body;
    };

    // Whether opening succeeds.
    bool opens = true;
    // The addresses to fetch after an address was opened (none: the user never comes back).
    std::function<QList<QUrl>(const QUrl &opened)> visit = [](const QUrl &) { return QList<QUrl>(); };

    QList<QUrl> opened;
    QList<Page> pages;

    std::function<bool(const QUrl &)> opener()
    {
        return [this](const QUrl &url) {
            opened.append(url);
            if (opens)
                fetch(visit(url));
            return opens;
        };
    }

private:
    void fetch(QList<QUrl> urls)
    {
        if (urls.isEmpty())
            return;
        const QUrl url = urls.takeFirst();
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url, urls] {
            pages.append({url, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()});
            reply->deleteLater();
            fetch(urls);
        });
    }

    QNetworkAccessManager m_network;
};
