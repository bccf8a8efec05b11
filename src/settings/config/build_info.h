#pragma once

#include "settings/config/env.h"

#include <QString>

// The running build's version and build number, compiled in from the project's build settings,
// so reading them cannot fail and every caller shares the same value.
struct BuildInfo {
    QString version;
    QString buildNumber;

    static BuildInfo load();

    // "v" + version, then " - STG" in staging, " - DEV" in development, nothing in production.
    static QString displayVersion(const BuildInfo &info, Env env);

    bool operator==(const BuildInfo &) const = default;
};
