/*
 * Checks how the two oEmbed clients turn HTTP answers into results, and which endpoints they may
 * be pointed at. The Spotify tests give the fake server one answer per link, fetch that link
 * through the client and look at which alternative of the result variant comes back. The YouTube
 * tests go through the metadata service on top of its client, to see which outcomes are remembered
 * and which lead to a new request. Time-outs run on the virtual clock, so no test waits for them
 * in real time.
 */
#include "o_embed_fixture.h"

#include "common/errors.h"
#include "metadata/o_embed_endpoints.h"
#include "metadata/o_embed_youtube_metadata_service.h"
#include "metadata/youtube_o_embed_client.h"

using namespace std::chrono_literals;

namespace {

// The numbers are the positions of the alternatives in the variant, so a reordering there has to
// be followed here and in the tests that compare index() directly.
QString kindOf(const SpotifyOEmbedResult &result)
{
    switch (result.index()) {
    case 0: return QStringLiteral("found");
    case 1: return QStringLiteral("missing");
    case 2: return QStringLiteral("rate limited");
    default: return QStringLiteral("unavailable");
    }
}

TEST_F(OEmbedFixture, OnlyMissingTracksAreMissingAndEveryOtherRefusalIsUnavailable)
{
    struct Case {
        int status;
        QByteArray body;
        const char *kind;
    };
    // A status of 200 is not enough to be found: the body must be an object with fitting types, so
    // a list or a numeric title is refused while a null title passes. The padded body is 102402
    // bytes long; leading spaces are legal JSON, so it is its length that is put to the test. A
    // 302 counts as a refusal and is not followed to a result.
    const Case cases[] = {
        {404, "", "missing"},        {410, "", "missing"},         {429, "", "rate limited"},   {302, "", "unavailable"},
        {401, "", "unavailable"},    {403, "", "unavailable"},     {407, "", "unavailable"},    {500, "", "unavailable"},
        {503, "", "unavailable"},    {200, "[1,2]", "unavailable"}, {200, R"({"title":7})", "unavailable"},
        {200, QByteArray(100 * 1024, ' ') + "{}", "unavailable"}, {200, R"({"title":null})", "found"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString link = track(++n);
        FakeHttpResponse response;
        response.status = c.status;
        response.body = c.body;
        spotify.answers.insert(link, response);
        // Only the first 20 bytes of the body go into the failure message, which keeps the 100 KB
        // case readable.
        EXPECT_EQ(kindOf(awaitTask(client.fetch(link))), QString::fromLatin1(c.kind)) << c.status << " " << c.body.left(20).constData();
    }
}

TEST_F(OEmbedFixture, AFoundTrackCarriesItsTextsAndOnlyAnHttpsThumbnail)
{
    // The link has its own query with an ampersand. Unless the client encodes it, the server would
    // take b=c for a separate parameter and see a shortened link. No answer is set for it, so the
    // fake replies with a title that repeats the link it received.
    const QString link = track(1) + QStringLiteral("?si=a&b=c");
    const SpotifyOEmbedResult found = awaitTask(client.fetch(link));
    ASSERT_EQ(found.index(), 0u);
    const SpotifyOEmbedMetadata &metadata = std::get<SpotifyOEmbedFound>(found).metadata;
    EXPECT_EQ(metadata.url(), link);
    EXPECT_EQ(metadata.title(), QStringLiteral("Title of ") + link) << "the whole link reached the server as one query value";
    EXPECT_EQ(metadata.providerName(), QStringLiteral("Spotify"));
    EXPECT_TRUE(metadata.thumbnailUrl()->startsWith(QStringLiteral("https://")));

    FakeHttpResponse plain;
    // The plain http thumbnail costs the track only its picture: the result is still a found one,
    // or std::get would throw below.
    plain.body = R"({"title":"T","thumbnail_url":"http://i.scdn.co/image/x"})";
    spotify.answers.insert(track(2), plain);
    const SpotifyOEmbedResult insecure = awaitTask(client.fetch(track(2)));
    EXPECT_EQ(std::get<SpotifyOEmbedFound>(insecure).metadata.thumbnailUrl(), std::nullopt);
}

TEST_F(OEmbedFixture, ARateLimitCarriesItsPositiveRetryAfter)
{
    struct Case {
        QList<QByteArray> headers;
        std::optional<std::chrono::seconds> retryAfter;
    };
    // The header name matches in either case and the spaces around the number are ignored. Zero
    // and text count as no wait given, yet the result stays a rate limit.
    const Case cases[] = {{{"Retry-After: 120"}, 120s}, {{"retry-after:  30 "}, 30s}, {{"Retry-After: 0"}, std::nullopt},
                          {{"Retry-After: soon"}, std::nullopt}, {{}, std::nullopt}};
    int n = 0;
    for (const Case &c : cases) {
        answer(track(++n), 429, c.headers);
        const SpotifyOEmbedResult result = awaitTask(client.fetch(track(n)));
        ASSERT_EQ(result.index(), 2u);
        EXPECT_EQ(std::get<SpotifyOEmbedRateLimited>(result).retryAfter, c.retryAfter) << n;
    }
}

TEST(OEmbedEndpoints, OnlyTheServicesOwnHostsOrThisMachineInDevelopment)
{
    const OEmbedEndpoints production = OEmbedEndpoints::production();
    EXPECT_EQ(production.spotify.toString(), "https://open.spotify.com/oembed");
    EXPECT_EQ(production.youtube.toString(), "https://www.youtube.com/oembed");
    struct Case {
        const char *url;
        Env env;
        bool allowed;
    };
    // Even the service's own host needs https and no user name or password in the URL. The
    // loopback address passes in development, with plain http and a port of its own, but another
    // address of a private network does not.
    const Case cases[] = {
        {"https://open.spotify.com/oembed", Env::prod, true},   {"http://open.spotify.com/oembed", Env::prod, false},
        {"https://evil.example/oembed", Env::prod, false},      {"http://127.0.0.1:4000/oembed", Env::dev, true},
        {"http://127.0.0.1:4000/oembed", Env::prod, false},     {"http://10.0.0.2/oembed", Env::dev, false},
        {"https://u:p@open.spotify.com/oembed", Env::prod, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isAllowedOEmbedEndpoint(QUrl(QString::fromLatin1(c.url)), QLatin1String("open.spotify.com"), c.env), c.allowed) << c.url;
    // A refused endpoint comes back as an empty URL in the returned pair, not as an error.
    EXPECT_TRUE(OEmbedEndpoints::checked(QUrl(QStringLiteral("https://evil.example/oembed")), production.youtube, Env::prod).spotify.isEmpty());
}

// A YouTube lookup from service to fake server on virtual time. Each member is built from those
// above it and destroyed before them, so the order of the declarations matters.
struct YoutubeMetadataFixture : ::testing::Test {
    VirtualClock clock;
    FakeOEmbedService youtube{&clock};
    QNetworkAccessManager network;
    YoutubeOEmbedClient client{network, clock, youtube.endpoint()};
    OEmbedYoutubeMetadataService service{client};
    const QString video = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
};

TEST_F(YoutubeMetadataFixture, AFailedRequestIsAskedAgainAndANon200AnswerIsKept)
{
    FakeHttpResponse silent;
    silent.silent = true;
    // The answer is filed under the short youtu.be link although the lookup starts from a watch
    // link: the service turns both into the short form before it asks.
    youtube.answers.insert(video, silent);
    StartedTask<std::optional<YoutubeOEmbedMetadata>> first(service.resolve(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")));
    // The clock moves only once the request has arrived, so the time limit runs out on a request
    // in flight.
    ASSERT_TRUE(processEventsUntil([&] { return youtube.requestCount() == 1; }));
    clock.advance(YoutubeOEmbedClient::kTimeLimit);
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(first.value().has_value());
    EXPECT_EQ(*first.value(), std::nullopt) << "a time-out is nothing to the caller";

    FakeHttpResponse gone;
    gone.status = 404;
    youtube.answers.insert(video, gone);
    EXPECT_EQ(awaitTask(service.resolve(video)), std::nullopt);
    EXPECT_EQ(awaitTask(service.resolve(video)), std::nullopt);
    // The timed-out lookup made the first request and the first lookup after it the second. The
    // next one was served from the remembered 404.
    EXPECT_EQ(youtube.asked.value(video), 2) << "asked again after the time-out, not after the 404";
    EXPECT_EQ(awaitTask(service.resolve(QStringLiteral("https://example.org/not-a-video"))), std::nullopt);
    EXPECT_EQ(youtube.requestCount(), 2);
}

TEST_F(YoutubeMetadataFixture, AVideoHasItsTitleAndAuthorAndTheLinkIsAskedInJson)
{
    FakeHttpResponse found;
    found.body = R"json({"title":"Night Train (Live)","author_name":"The Night Owls","html":"<iframe>"})json";
    youtube.answers.insert(video, found);
    const std::optional<YoutubeOEmbedMetadata> metadata = awaitTask(service.resolve(video));
    ASSERT_TRUE(metadata.has_value());
    EXPECT_EQ(metadata->title(), QStringLiteral("Night Train (Live)"));
    EXPECT_EQ(metadata->authorName(), QStringLiteral("The Night Owls"));
    EXPECT_EQ(youtube.server.requestsTo(QStringLiteral("/oembed")).first().query().queryItemValue(QStringLiteral("format")), "json");
}

} // namespace
