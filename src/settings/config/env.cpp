#include "settings/config/env.h"

#include "config/build_config.h"

#include <string_view>

Env compiledEnv()
{
    constexpr std::string_view name = STAGEQUIRE_ENV_NAME;
    if constexpr (name == "prod")
        return Env::prod;
    else if constexpr (name == "stg")
        return Env::stg;
    else
        return Env::dev;
}

QString envName(Env env)
{
    switch (env) {
    case Env::dev:
        return QStringLiteral("dev");
    case Env::stg:
        return QStringLiteral("stg");
    case Env::prod:
        break;
    }
    return QStringLiteral("prod");
}
