#pragma once

#include "settings/config/env.h"

#include <QUrl>

// Where link metadata is asked for: the oEmbed endpoints of Spotify and YouTube ("/oembed" on
// open.spotify.com and www.youtube.com over https). Development builds may point them at this
// machine over plain http, which their tests serve; any other address stays empty and is never
// asked.
struct OEmbedEndpoints {
    QUrl spotify;
    QUrl youtube;

    static OEmbedEndpoints production();
    // Each endpoint kept only when it is allowed for the environment.
    static OEmbedEndpoints checked(QUrl spotify, QUrl youtube, Env env);
};

// https on the service's own host; plain http only to 127.0.0.1 and only in development builds.
bool isAllowedOEmbedEndpoint(const QUrl &url, QLatin1String serviceHost, Env env);
