#include "settings/updates/http_update_manifest_source.h"
#include "settings/updates/update_endpoints.h"

#include "fakes/fake_http_server.h"
#include "fakes/virtual_clock.h"

#include "common/async/fire_and_forget.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

// One fetch started now; its answer lands in `answer` when it completes.
struct ManifestFetch {
    bool done = false;
    std::optional<UpdateManifest> answer;
};

Task<> fetchInto(UpdateManifestSource &source, ManifestFetch *fetch)
{
    fetch->answer = co_await source.fetchLatestUpdateManifest();
    fetch->done = true;
}

class HttpUpdateManifestSourceTest : public ::testing::Test {
protected:
    std::optional<UpdateManifest> fetchNow(UpdateManifestSource &source)
    {
        ManifestFetch fetch;
        fireAndForget(fetchInto(source, &fetch), QStringLiteral("manifest fetch"));
        EXPECT_TRUE(processEventsUntil([&fetch] { return fetch.done; }));
        return fetch.answer;
    }

    FakeHttpServer server;
    VirtualClock clock;
    HttpUpdateManifestSource source{server.url(QStringLiteral("/latest.json")), clock};
};

TEST_F(HttpUpdateManifestSourceTest, AWellFormedManifestIsReadAsReceived)
{
    server.body = R"({"version": " 1.5 ", "minimumVersion": "1.2", "windows": null, "macos": "https://x/y.dmg", "notes": 3})";
    EXPECT_EQ(fetchNow(source), (UpdateManifest{QStringLiteral(" 1.5 "), QStringLiteral("1.2")}));
    EXPECT_EQ(server.requestedPaths, QStringList{QStringLiteral("/latest.json")});

    server.body = R"({"version": "1.5", "minimumVersion": 2})";
    EXPECT_EQ(fetchNow(source), (UpdateManifest{QStringLiteral("1.5"), std::nullopt})) << "a minimum that is no text is absent";
}

TEST_F(HttpUpdateManifestSourceTest, AnyOtherAnswerIsNoManifest)
{
    struct Case {
        int status;
        QByteArray body;
    };
    const QByteArray good = R"({"version": "1.5"})";
    const Case cases[] = {
        {304, good},
        {500, good},
        {404, good},
        {200, "not json"},
        {200, R"(["1.5"])"},
        {200, R"("1.5")"},
        {200, R"({"version": "  "})"},
        {200, R"({"version": 1.5})"},
        {200, R"({"minimumVersion": "1.0"})"},
        {200, R"({"version": "1.5", "windows": 3})"},
        {200, R"({"version": "1.5", "macos": {"url": "x"}})"},
        {200, R"({"version": "1.5")"},
        {200, ""},
    };
    for (const Case &c : cases) {
        server.status = c.status;
        server.body = c.body;
        EXPECT_EQ(fetchNow(source), std::nullopt) << c.status << " " << c.body.toStdString();
    }
}

TEST_F(HttpUpdateManifestSourceTest, AnAnswerAfterThreeSecondsIsNoManifest)
{
    server.body = R"({"version": "1.5"})";
    server.hold = true;
    ManifestFetch fetch;
    fireAndForget(fetchInto(source, &fetch), QStringLiteral("manifest fetch"));
    ASSERT_TRUE(processEventsUntil([this] { return server.requestedPaths.size() == 1; }));
    clock.advance(std::chrono::milliseconds(2999));
    processPendingEvents();
    EXPECT_FALSE(fetch.done) << "still within the limit";
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(processEventsUntil([&fetch] { return fetch.done; }));
    EXPECT_EQ(fetch.answer, std::nullopt);
    server.release();
}

TEST_F(HttpUpdateManifestSourceTest, NoServerAndNoAddressAreNoManifest)
{
    {
        FakeHttpServer gone;
        HttpUpdateManifestSource unreachable(gone.url(QStringLiteral("/latest.json")), clock);
        gone.stopListening();
        EXPECT_EQ(fetchNow(unreachable), std::nullopt);
    }
    HttpUpdateManifestSource nowhere(QUrl(), clock);
    EXPECT_EQ(fetchNow(nowhere), std::nullopt);
    EXPECT_TRUE(server.requestedPaths.isEmpty());
}

TEST_F(HttpUpdateManifestSourceTest, OneRequestPerRunWhateverTheNumberOfAsks)
{
    server.body = R"({"version": "1.5"})";
    LatestUpdateManifest latest(source);
    for (int i = 0; i < 4; ++i)
        fireAndForget(latest.fetchLatestUpdateManifestOnce(), QStringLiteral("manifest"));
    ASSERT_TRUE(processEventsUntil([this] { return !server.requestedPaths.isEmpty(); }));
    EXPECT_EQ(awaitTask(latest.fetchLatestUpdateManifestOnce()), (UpdateManifest{QStringLiteral("1.5"), std::nullopt}));
    EXPECT_EQ(server.requestedPaths.size(), 1);
}

TEST(UpdateEndpoints, OnlyHttpsOrLoopbackHttpInDevelopment)
{
    struct Case {
        const char *url;
        Env env;
        bool allowed;
    };
    const Case cases[] = {
        {"https://downloads.example.org/latest.json", Env::prod, true},
        {"http://downloads.example.org/latest.json", Env::dev, false},
        {"http://127.0.0.1:8123/latest.json", Env::dev, true},
        {"http://localhost/latest.json", Env::dev, true},
        {"http://[::1]/latest.json", Env::dev, true},
        {"http://127.0.0.1/latest.json", Env::stg, false},
        {"http://127.0.0.1/latest.json", Env::prod, false},
        {"file:///tmp/latest.json", Env::dev, false},
        {"https://user:secret@downloads.example.org/", Env::prod, false},
        {"https:///latest.json", Env::prod, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAllowedUpdateEndpoint(QUrl(QString::fromLatin1(c.url)), c.env), c.allowed) << c.url;

    const UpdateEndpoints endpoints = UpdateEndpoints::from(QStringLiteral("https://dl.example.org/"),
                                                            QStringLiteral(" https://www.example.org "), Env::prod);
    EXPECT_EQ(endpoints.manifestUrl, QUrl(QStringLiteral("https://dl.example.org/latest.json")));
    EXPECT_EQ(endpoints.downloadPageUrl, QUrl(QStringLiteral("https://www.example.org/download/")));
    EXPECT_TRUE(UpdateEndpoints::from(QStringLiteral("http://dl.example.org"), QString(), Env::prod).manifestUrl.isEmpty());
}

} // namespace
