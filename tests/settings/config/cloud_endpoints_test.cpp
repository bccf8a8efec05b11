#include "settings/config/cloud_endpoints.h"

#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CloudEndpoints, DevelopmentStaysOnThisMachineAndProductionOnTls)
{
    const CloudEndpoints dev = CloudEndpoints::forConfig(EnvConfig::forEnv(Env::dev));
    for (const QUrl &url : {dev.identityToolkit, dev.tokenRefresh, dev.googleAuthorization, dev.googleToken, dev.service, dev.storage})
        EXPECT_EQ(url.host(), "127.0.0.1") << url.toString().toStdString();
    EXPECT_EQ(dev.tokenRefresh.port(), 9099);
    EXPECT_EQ(dev.storage.port(), 9199);
    EXPECT_EQ(dev.firestoreHost, "127.0.0.1");
    EXPECT_EQ(dev.firestorePort, 8080);
    EXPECT_FALSE(dev.firestoreTls);

    const CloudEndpoints prod = CloudEndpoints::production(QStringLiteral(" https://api.example.test "));
    for (const QUrl &url : {prod.identityToolkit, prod.tokenRefresh, prod.googleAuthorization, prod.googleToken, prod.service, prod.storage})
        EXPECT_EQ(url.scheme(), "https") << url.toString().toStdString();
    EXPECT_EQ(prod.googleAuthorization.path(), "/o/oauth2/v2/auth");
    EXPECT_EQ(prod.googleToken.path(), "/token");
    EXPECT_EQ(prod.service, QUrl(QStringLiteral("https://api.example.test")));
    EXPECT_TRUE(prod.firestoreTls);
    EXPECT_EQ(prod.firestorePort, 443);
}

TEST(CloudEndpoints, AnOverrideReplacesOnlyWhatItNamesAndIsRefusedWhole)
{
    const CloudEndpoints base = CloudEndpoints::development(QStringLiteral("http://127.0.0.1:8081"));
    const std::optional<CloudEndpoints> moved =
        base.withOverrides(R"({"tokenRefresh": "http://127.0.0.1:4000/t", "firestorePort": 4001, "firestoreTls": true})");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->tokenRefresh, QUrl(QStringLiteral("http://127.0.0.1:4000/t")));
    EXPECT_EQ(moved->firestorePort, 4001);
    EXPECT_TRUE(moved->firestoreTls);
    EXPECT_EQ(moved->identityToolkit, base.identityToolkit);
    EXPECT_EQ(moved->firestoreHost, base.firestoreHost);

    const QByteArray refused[] = {
        "not json", R"(["x"])", R"({"tokenRefresh": 3})", R"({"service": "file:///etc/passwd"})",
        R"({"storage": "relative/path"})", R"({"firestorePort": 0})", R"({"firestorePort": 70000})",
        R"({"firestorePort": "80"})", R"({"firestoreTls": "yes"})", R"({"firestoreHost": 1})",
    };
    for (const QByteArray &json : refused)
        EXPECT_FALSE(base.withOverrides(json)) << json.toStdString();
}

TEST(CloudEndpoints, ADevelopmentBuildReadsTheFileNamedByTheEnvironment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("endpoints.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"identityToolkit": "http://127.0.0.1:5000/v1"})");
    file.close();

    qputenv("STAGEQUIRE_CLOUD_ENDPOINTS", QFile::encodeName(path));
    const CloudEndpoints read = CloudEndpoints::forConfig(EnvConfig::forEnv(Env::dev));
    qputenv("STAGEQUIRE_CLOUD_ENDPOINTS", QFile::encodeName(dir.filePath(QStringLiteral("missing.json"))));
    const CloudEndpoints missing = CloudEndpoints::forConfig(EnvConfig::forEnv(Env::dev));
    qunsetenv("STAGEQUIRE_CLOUD_ENDPOINTS");

    EXPECT_EQ(read.identityToolkit, QUrl(QStringLiteral("http://127.0.0.1:5000/v1")));
    EXPECT_EQ(missing.identityToolkit, CloudEndpoints::forConfig(EnvConfig::forEnv(Env::dev)).identityToolkit)
        << "an unreadable file leaves the defaults";
}
