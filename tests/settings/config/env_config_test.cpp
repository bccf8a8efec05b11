#include "common/errors.h"
#include "settings/config/env_config.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

EnvConfig realLookingProd()
{
    return {QStringLiteral("prod"), QStringLiteral("stagequire-prd"), false, QStringLiteral("AIzaSyA-real-looking-key-0123456789abcd"),
            QStringLiteral("1:42:web:abc"), QStringLiteral("1:42:ios:abc"), QStringLiteral("1:42:android:abc"),
            QStringLiteral("https://join.example.test"), QStringLiteral("42-abc.apps.example.test"),
            QStringLiteral("real-looking-secret"), QStringLiteral("site.example.test")};
}

} // namespace

TEST(EnvConfig, DevelopmentTalksToLoopbackEmulatorsWithAKeyOfTheRealForm)
{
    const EnvConfig dev = EnvConfig::forEnv(Env::dev);
    EXPECT_EQ(dev.name, "dev");
    EXPECT_EQ(dev.projectId, "demo-stagequire");
    EXPECT_TRUE(dev.useEmulators);
    EXPECT_EQ(dev.apiKey.size(), 39);
    EXPECT_EQ(dev.apiBaseUrl, "http://127.0.0.1:8081");
    EXPECT_EQ(dev.webHost, "stagequire.example");
    EXPECT_EQ(dev.snapshotBucket(), "demo-stagequire-snapshots");
    EXPECT_EQ(EnvConfig::forEnv(0).name, "dev");
    EXPECT_EQ(EnvConfig::forEnv(1).name, "stg");
}

TEST(EnvConfig, TheTestsAreBuiltForDevelopment)
{
    EXPECT_EQ(compiledEnv(), Env::dev);
}

TEST(EnvConfig, ProductionWithTheRepositoryPlaceholdersRefusesToStart)
{
    try {
        EnvConfig::forEnv(Env::prod);
        FAIL() << "placeholder production configuration accepted";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(), "Prod build compiled with placeholder Firebase config. Fill Env.prod in env with real "
                                   "stagequire-prd values before shipping.");
    }
    EXPECT_THROW(EnvConfig::forEnv(7), StateError);
}

TEST(EnvConfig, PlaceholderCheckRefusesEachPlaceholderAndBlankField)
{
    EXPECT_NO_THROW(checkProductionConfig(realLookingProd()));
    const std::vector<std::pair<const char *, std::function<void(EnvConfig &)>>> cases = {
        {"placeholder key", [](EnvConfig &c) { c.apiKey = QStringLiteral("neotl-lgku-wbl-wfd"); }},
        {"placeholder web id", [](EnvConfig &c) { c.webAppId = QStringLiteral("1:0:web:prod"); }},
        {"placeholder ios id", [](EnvConfig &c) { c.iosAppId = QStringLiteral("1:0:ios:prod"); }},
        {"placeholder android id", [](EnvConfig &c) { c.androidAppId = QStringLiteral("1:0:android:prod"); }},
        {"blank key", [](EnvConfig &c) { c.apiKey = QStringLiteral("  "); }},
        {"blank web id", [](EnvConfig &c) { c.webAppId.clear(); }},
        {"blank ios id", [](EnvConfig &c) { c.iosAppId = QStringLiteral("\t"); }},
        {"blank android id", [](EnvConfig &c) { c.androidAppId.clear(); }},
        {"blank service address", [](EnvConfig &c) { c.apiBaseUrl = QStringLiteral(" "); }},
        {"placeholder Google client", [](EnvConfig &c) { c.googleClientId = QStringLiteral("google-client-id:prod"); }},
        {"placeholder Google secret", [](EnvConfig &c) { c.googleClientSecret = QStringLiteral("google-client-secret:prod"); }},
        {"blank Google client", [](EnvConfig &c) { c.googleClientId.clear(); }},
        {"blank Google secret", [](EnvConfig &c) { c.googleClientSecret = QStringLiteral(" "); }},
        {"placeholder web host", [](EnvConfig &c) { c.webHost = QStringLiteral("web-host.prod.invalid"); }},
        {"blank web host", [](EnvConfig &c) { c.webHost.clear(); }},
    };
    for (const auto &[name, spoil] : cases) {
        EnvConfig config = realLookingProd();
        spoil(config);
        EXPECT_THROW(checkProductionConfig(config), StateError) << name;
    }
    EnvConfig noProject = realLookingProd();
    noProject.projectId.clear();
    EXPECT_NO_THROW(checkProductionConfig(noProject)) << "the project id takes no part";
}
