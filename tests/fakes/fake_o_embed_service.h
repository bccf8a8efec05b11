#pragma once

#include "fakes/fake_http_server.h"

#include <QHash>

// The oEmbed endpoint of Spotify or YouTube on 127.0.0.1: "/oembed" answers the link in its "url"
// query value with the answer prepared for that link, or else a 200 with its title and cover.
class FakeOEmbedService {
public:
    explicit FakeOEmbedService(Clock *clock = nullptr) : server(clock)
    {
        server.route("GET", QStringLiteral("/oembed"), [this](const FakeHttpRequest &request) {
            const QString link = request.query().queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
            ++asked[link];
            if (answers.contains(link))
                return answers.value(link);
            FakeHttpResponse found;
            found.body = QStringLiteral(R"({"title":"Title of %1","thumbnail_url":"https://i.scdn.co/image/%2","provider_name":"Spotify"})")
                             .arg(link, QString::number(asked.size()))
                             .toUtf8();
            found.hold = holdAll;
            return found;
        });
    }

    QUrl endpoint() const { return server.url(QStringLiteral("/oembed")); }
    int requestCount() const { return static_cast<int>(server.requestsTo(QStringLiteral("/oembed")).size()); }

    FakeHttpServer server;
    QHash<QString, FakeHttpResponse> answers; // by link
    QHash<QString, int> asked;                // requests per link
    bool holdAll = false;                     // default answers wait for server.release()
};
