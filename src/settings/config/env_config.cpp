#include "settings/config/env_config.h"

#include "common/errors.h"
#include "config/build_config.h"

namespace {

EnvConfig devConfig()
{
    // A key of the real form that no cloud project accepts: development only reaches emulators.
    return {QStringLiteral("dev"), QStringLiteral("demo-stagequire"), true,
            QStringLiteral("AIzaSyDemoKeyForLocalEmulatorsOnly00000"), QStringLiteral("1:000000000000:web:0000000000000000"),
            QStringLiteral("1:000000000000:ios:0000000000000000"), QStringLiteral("1:000000000000:android:0000000000000000"),
            QStringLiteral("http://127.0.0.1:8081"),
            // The local stand-in of Google's endpoints accepts any client.
            QStringLiteral("local-google-client"), QStringLiteral("local-google-client-secret"),
            QStringLiteral("stagequire.example")};
}

EnvConfig stgConfig()
{
    return {QStringLiteral("stg"), QStringLiteral("stagequire-stg"), false,
            QStringLiteral(STAGEQUIRE_STG_API_KEY), QStringLiteral(STAGEQUIRE_STG_WEB_APP_ID),
            QStringLiteral(STAGEQUIRE_STG_IOS_APP_ID), QStringLiteral(STAGEQUIRE_STG_ANDROID_APP_ID),
            QStringLiteral(STAGEQUIRE_STG_API_BASE_URL),
            QStringLiteral(STAGEQUIRE_STG_GOOGLE_CLIENT_ID), QStringLiteral(STAGEQUIRE_STG_GOOGLE_CLIENT_SECRET),
            QStringLiteral(STAGEQUIRE_STG_WEB_HOST)};
}

EnvConfig prodConfig()
{
    return {QStringLiteral("prod"), QStringLiteral("stagequire-prd"), false,
            QStringLiteral(STAGEQUIRE_PROD_API_KEY), QStringLiteral(STAGEQUIRE_PROD_WEB_APP_ID),
            QStringLiteral(STAGEQUIRE_PROD_IOS_APP_ID), QStringLiteral(STAGEQUIRE_PROD_ANDROID_APP_ID),
            QStringLiteral(STAGEQUIRE_PROD_API_BASE_URL),
            QStringLiteral(STAGEQUIRE_PROD_GOOGLE_CLIENT_ID), QStringLiteral(STAGEQUIRE_PROD_GOOGLE_CLIENT_SECRET),
            QStringLiteral(STAGEQUIRE_PROD_WEB_HOST)};
}

} // namespace

void checkProductionConfig(const EnvConfig &config)
{
    const bool placeholder = config.apiKey == QLatin1String("neotl-lgku-wbl-wfd")
        || config.webAppId == QLatin1String("1:0:web:prod") || config.iosAppId == QLatin1String("1:0:ios:prod")
        || config.androidAppId == QLatin1String("1:0:android:prod")
        || config.googleClientId == QLatin1String("google-client-id:prod")
        || config.googleClientSecret == QLatin1String("google-client-secret:prod")
        || config.webHost == QLatin1String("web-host.prod.invalid");
    const bool blank = config.apiKey.trimmed().isEmpty() || config.webAppId.trimmed().isEmpty()
        || config.iosAppId.trimmed().isEmpty() || config.androidAppId.trimmed().isEmpty()
        || config.apiBaseUrl.trimmed().isEmpty() || config.googleClientId.trimmed().isEmpty()
        || config.googleClientSecret.trimmed().isEmpty() || config.webHost.trimmed().isEmpty();
    if (placeholder || blank)
        throw StateError(QStringLiteral("Prod build compiled with placeholder Firebase config. Fill Env.prod in env "
                                        "with real stagequire-prd values before shipping."));
}

EnvConfig EnvConfig::forEnv(Env env)
{
    switch (env) {
    case Env::dev:
        return devConfig();
    case Env::stg:
        return stgConfig();
    case Env::prod:
        break;
    }
    EnvConfig config = prodConfig();
    checkProductionConfig(config);
    return config;
}

EnvConfig EnvConfig::forEnv(int index)
{
    return forEnv(index <= 0 ? Env::dev : index == 1 ? Env::stg : Env::prod);
}
