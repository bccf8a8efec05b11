#pragma once

#include "settings/config/env.h"

#include <QString>

// The cloud configuration of one environment. Development talks to local emulators; the keys,
// app ids and service addresses of staging and production come from the build's configuration file.
struct EnvConfig {
    QString name;
    QString projectId;
    bool useEmulators = false;
    QString apiKey;
    QString webAppId;
    QString iosAppId;
    QString androidAppId;
    QString apiBaseUrl;
    // The desktop OAuth client of Google sign-in; its secret is sent only to Google's token endpoint.
    QString googleClientId;
    QString googleClientSecret;
    // The product's web host (join links, site pages), a bare host name.
    QString webHost;

    // The cloud storage bucket of library backups.
    QString snapshotBucket() const { return projectId + QStringLiteral("-snapshots"); }

    // The configuration of an environment; for production it refuses placeholder values (StateError).
    static EnvConfig forEnv(Env env);
    // By index: 0 dev, 1 stg, 2 or more prod.
    static EnvConfig forEnv(int index);
};

// Throws StateError when a production configuration still holds placeholders or blank values.
void checkProductionConfig(const EnvConfig &config);
