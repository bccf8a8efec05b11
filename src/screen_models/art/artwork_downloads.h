#pragma once

#include "common/async/task.h"
#include "settings/config/env.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

class Clock;
class QNetworkAccessManager;

// Artwork links come from oEmbed answers and band members' links: only https (TLS verified),
// plain http only to 127.0.0.1 in development builds, no user info in the address.
bool isAllowedArtworkUrl(const QUrl &url, Env env);

// The downloads of network artwork, all through one HTTP client made at the first download: a GET
// within 15 seconds on the clock, answered with status 200 and a body of 1 byte to 5 MiB (an
// announced larger length stops it at once, else the bytes are counted while they arrive).
// Anything else throws, with the URL in the message.
class ArtworkDownloads {
public:
    static constexpr std::chrono::seconds kArtworkTimeLimit{15};
    static constexpr qint64 kMaxArtworkBytes = 5 * 1024 * 1024;

    ArtworkDownloads(Clock &clock, Env env);
    ~ArtworkDownloads();

    Task<QByteArray> fetch(QString url);

private:
    Clock &m_clock;
    Env m_env;
    std::unique_ptr<QNetworkAccessManager> m_client;
};
