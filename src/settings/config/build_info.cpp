/*
 * Supplies the compiled-in version data and formats it for display.
 */
#include "settings/config/build_info.h"

#include "config/build_config.h"

BuildInfo BuildInfo::load()
{
    // QStringLiteral needs both macros to expand to string literals.
    return {QStringLiteral(STAGEQUIRE_VERSION), QStringLiteral(STAGEQUIRE_BUILD_NUMBER)};
}

QString BuildInfo::displayVersion(const BuildInfo &info, Env env)
{
    // Version 1.2.0 gives "v1.2.0 - STG" in staging.
    const QString base = QStringLiteral("v") + info.version;
    switch (env) {
    case Env::dev:
        return base + QStringLiteral(" - DEV");
    case Env::stg:
        return base + QStringLiteral(" - STG");
    case Env::prod:
        break;
    }
    return base;
}
