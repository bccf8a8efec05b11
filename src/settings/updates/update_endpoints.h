#pragma once

#include "settings/config/env.h"

#include <QString>
#include <QUrl>

// Where the update manifest and the download page are: "/latest.json" of the product's download
// host and "/download/" of its web site, both from the build's configuration. An address that is
// not allowed for the environment stays empty, so nothing is fetched from it and nothing opens.
struct UpdateEndpoints {
    QUrl manifestUrl;
    QUrl downloadPageUrl;

    static UpdateEndpoints from(const QString &downloadHost, const QString &webSite, Env env);
    // The addresses this build was configured with.
    static UpdateEndpoints compiled();
};

// https with a host; plain http only to this machine (127.0.0.1, ::1, localhost) and only in
// development builds, whose tests serve it.
bool isAllowedUpdateEndpoint(const QUrl &url, Env env);
