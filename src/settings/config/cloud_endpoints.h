#pragma once

#include "settings/config/env_config.h"

#include <QString>
#include <QUrl>
#include <optional>

// Where the cloud services of a build are. Production addresses are compiled in; development
// talks to local emulators on 127.0.0.1; tests construct the endpoints of their own fakes.
struct CloudEndpoints {
    // The Identity Toolkit v1 REST base ("/accounts:..." follows it).
    QUrl identityToolkit;
    // The secure-token endpoint that renews ID tokens.
    QUrl tokenRefresh;
    // Google's OAuth 2.0 authorization page and token endpoint for installed applications.
    QUrl googleAuthorization;
    QUrl googleToken;
    // The system's own service (e-mail codes, joins).
    QUrl service;
    QString firestoreHost;
    int firestorePort = 443;
    bool firestoreTls = true;
    // The Cloud Storage REST base ("/v0/b/..." follows it).
    QUrl storage;

    static CloudEndpoints production(const QString &serviceBase);
    // The emulators' ports; Google's two endpoints have no emulator and point at a local stand-in.
    static CloudEndpoints development(const QString &serviceBase);
    // Production or development by the configuration's emulator switch; development builds then
    // apply the override file named by STAGEQUIRE_CLOUD_ENDPOINTS when it is set.
    static CloudEndpoints forConfig(const EnvConfig &config);

    // Replaces the endpoints that a JSON object of the member names above holds; none when the
    // text is no JSON object or a member has the wrong type or is no absolute address.
    std::optional<CloudEndpoints> withOverrides(const QByteArray &json) const;
};
