/*
 * Drives the join client over HTTP against a fake service and checks both directions: the paths,
 * headers and JSON bodies it sends, and how it turns answers into values or exceptions. Answers
 * come either from a script per path or from the bands the fake service holds. Refusals and
 * timeouts surface as JoinApiException, malformed 200 answers as FormatError, an oversized answer
 * as HttpTransportError and a disallowed address as StateError. Time comes from a virtual clock,
 * so the timeout test doesn't wait.
 */
#include "band/join_api_client.h"
#include "band/join_api_exception.h"
#include "common/errors.h"
#include "fakes/fake_join_service.h"
#include "fakes/virtual_clock.h"
#include "signin/http_exchange.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Declaration order matters: members are built top to bottom, and the client's initialiser uses
// the clock, the network and the service's base address.
struct JoinApiClientTest : ::testing::Test {
    VirtualClock clock;
    QNetworkAccessManager network;
    FakeJoinService service{&clock};
    JoinApiClient client{network, clock, service.base(), QStringLiteral("1.4.2")};

    // Queues one answer for the path. Answers are appended, and once they are used up the service
    // replies from its own bands, as the list test relies on.
    void script(const QString &path, int status, const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        FakeHttpResponse answer;
        answer.status = status;
        answer.body = body;
        answer.contentType = contentType;
        service.scripted[path].append(answer);
    }

    // Runs the call and hands back the JoinApiException it threw, or nullopt if it succeeded, so
    // callers assert on the result before reading it. Other exception types pass through and fail
    // the test.
    template<typename T>
    std::optional<JoinApiException> refusal(Task<T> call)
    {
        try {
            awaitTask(std::move(call));
        } catch (const JoinApiException &error) {
            return error;
        }
        return std::nullopt;
    }

    Json sentBody(const QString &path) const
    {
        return Json::parse(service.server.requestsTo(path).last().body.toStdString());
    }
};

} // namespace

TEST_F(JoinApiClientTest, AnyStatusButTwoHundredFailsWithTheServicesErrorAndItsUserText)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        QByteArray contentType;
        const char *error;
        const char *message;
    };
    // The text depends on a recognised error code; without a usable one, as with plain text or a
    // JSON list, the error reads "unknown" and the message carries the status. The 201 case has a
    // body that would pass as a join answer, so the status alone makes it fail.
    const std::vector<Case> cases = {
        {"201 with a valid body", 201, R"({"bandId":"b1","name":"N","role":"leader"})", "application/json", "unknown",
         "Server error (201: unknown)"},
        {"plain-text 502", 502, "Bad Gateway", "text/plain", "unknown", "Server error (502: unknown)"},
        {"invalid code", 400, R"({"error":"invalid_code"})", "application/json", "invalid_code",
         "That band code is not valid - check it and try again."},
        {"rate limited", 429, R"({"error":"rate_limited"})", "application/json", "rate_limited",
         "Too many attempts - wait a few minutes and try again."},
        {"a redirect is not followed", 302, "", "text/html", "unknown", "Server error (302: unknown)"},
        {"a JSON list", 500, "[1]", "application/json", "unknown", "Server error (500: unknown)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script("/v1/join", c.status, c.body, c.contentType);
        const std::optional<JoinApiException> failure = refusal(client.join("ABC123", "Ada", "token-ada"));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->statusCode(), c.status);
        EXPECT_EQ(failure->error(), c.error);
        EXPECT_EQ(failure->message(), c.message);
    }
    script("/v1/join", 409, R"({"error":"already_member","reason":"joined","bandName":"The Nomads"})");
    const std::optional<JoinApiException> full = refusal(client.join("ABC123", "Ada", "token-ada"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->reason(), QString("joined"));
    EXPECT_EQ(full->bandName(), QString("The Nomads"));
    EXPECT_EQ(full->toString(), "JoinApiException(409 already_member)");
}

TEST_F(JoinApiClientTest, AServerThatNeverAnswersRunsOutAfterThirtySeconds)
{
    FakeHttpResponse silent;
    silent.silent = true;
    service.scripted["/v1/me/bands"].append(silent);
    StartedTask<std::vector<JoinApiBand>> waiting(client.myBands("token-ada"));
    // Time moves only once the request has reached the server, so the 29 seconds are spent waiting
    // for an answer rather than before sending.
    processEventsUntil([&] { return service.server.requests.size() == 1; });
    clock.advance(29s);
    processPendingEvents();
    EXPECT_FALSE(waiting.done());
    // 29 s + 2 s = 31 s, past the thirty-second limit.
    clock.advance(2s);
    ASSERT_TRUE(waiting.finish());
    const std::optional<JoinApiException> failure = waiting.failure<JoinApiException>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->statusCode(), 0);
    EXPECT_EQ(failure->error(), "timeout");
    EXPECT_EQ(failure->message(), "Server didn't respond in time - check your connection and try again.");
}

TEST_F(JoinApiClientTest, TheBandsListReadsAnAbsentOrNullListAsEmpty)
{
    // An empty body counts as an empty list here, whereas a join answer with an empty body is a
    // format error.
    for (const QByteArray &body : {QByteArray("{}"), QByteArray(R"({"bands":null})"), QByteArray()}) {
        script("/v1/me/bands", 200, body);
        EXPECT_TRUE(awaitTask(client.myBands("token-ada")).empty()) << body.toStdString();
    }
    service.addBand("b1", "The Nomads", "NOMAD1");
    service.addMember("b1", "ada", "leader");
    const std::vector<JoinApiBand> bands = awaitTask(client.myBands("token-ada"));
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].bandId, "b1");
    EXPECT_EQ(bands[0].role, "leader");
    EXPECT_EQ(bands[0].bandCode, "NOMAD1");
    const FakeHttpRequest request = service.server.requestsTo("/v1/me/bands").last();
    EXPECT_EQ(request.headers.value("authorization"), "Bearer token-ada");
    EXPECT_EQ(request.headers.value("x-sq-client"), "linux/1.4.2");
}

TEST_F(JoinApiClientTest, BodiesCarryTheirKeysInOrderAndTheCodeOnlyInTheBody)
{
    service.addBand("b1", "The Nomads", "ABC123");
    // Slashes, dots and a question mark would alter the path or query if the code were put in the
    // address; the target staying at /v1/join shows that it isn't.
    const std::optional<JoinApiException> unknown = refusal(client.join("abc/../123?x=1", "Ada", "token-ada"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->error(), "invalid_code");
    EXPECT_EQ(service.server.requestsTo("/v1/join").last().target, "/v1/join");
    EXPECT_EQ(sentBody("/v1/join").dump(), R"({"code":"abc/../123?x=1","displayName":"Ada"})");
    EXPECT_EQ(service.server.requestsTo("/v1/join").last().headers.value("content-type"), "application/json");
    EXPECT_FALSE(service.server.requestsTo("/v1/join").last().headers.contains("x-sq-client"));

    // The previousIdToken key appears when the caller passes an old token; the join above leaves
    // it out instead of sending null.
    awaitTask(client.join("ABC123", "Ada", "token-ada", QString("token-old")));
    EXPECT_EQ(sentBody("/v1/join").dump(), R"({"code":"ABC123","displayName":"Ada","previousIdToken":"token-old"})");
    const JoinApiCreatedBand created = awaitTask(client.createBand("b2", "Ada", "token-ada", "Second"));
    // Comparing dumped text also pins key order. bandId, name, displayName isn't alphabetical, so
    // Json has to keep keys in insertion order for this to hold.
    EXPECT_EQ(sentBody("/v1/bands").dump(), R"({"bandId":"b2","name":"Second","displayName":"Ada"})");
    EXPECT_EQ(created.bandId, "b2");
    EXPECT_EQ(awaitTask(client.rotateCode("b2", "token-ada")), service.band("b2")->code);
    awaitTask(client.renameBand("b2", "token-ada", "Renamed"));
    EXPECT_EQ(sentBody("/v1/bands/rename").dump(), R"({"bandId":"b2","name":"Renamed"})");
    awaitTask(client.deleteBand("b2", "token-ada"));
    EXPECT_EQ(sentBody("/v1/bands/delete").dump(), R"({"bandId":"b2"})");
}

TEST_F(JoinApiClientTest, ATwoHundredWithoutItsFieldsFailsButAnEmptyBodyIsEnoughForRenameAndDelete)
{
    script("/v1/bands/rename", 200, "");
    EXPECT_NO_THROW(awaitTask(client.renameBand("b1", "token-ada", "N")));
    script("/v1/bands/delete", 200, "");
    EXPECT_NO_THROW(awaitTask(client.deleteBand("b1", "token-ada")));
    // The three join bodies fail for different reasons: nothing at all, a number where the band id
    // must be text, and a list instead of an object.
    script("/v1/join", 200, "");
    EXPECT_THROW(awaitTask(client.join("ABC123", "Ada", "token-ada")), FormatError);
    script("/v1/join", 200, R"({"bandId":7,"name":"N","role":"member"})");
    EXPECT_THROW(awaitTask(client.join("ABC123", "Ada", "token-ada")), FormatError);
    script("/v1/join", 200, "[]");
    EXPECT_THROW(awaitTask(client.join("ABC123", "Ada", "token-ada")), FormatError);
}

TEST_F(JoinApiClientTest, AnAnswerWithoutACharsetReadsAsUtf8AndADeclaredOneIsHonoured)
{
    // The literal is split after \x84 because a hex escape takes in as many hex digits as follow,
    // and B, C, 1 and 2 are all hex digits.
    script("/v1/rotate", 200, QByteArray("{\"code\":\"\xC3\x84" "BC12\"}"), "application/json");
    EXPECT_EQ(awaitTask(client.rotateCode("b1", "token-ada")), QString::fromUtf8("\xC3\x84") + "BC12");
    // Byte C4 alone is Ä in ISO-8859-1 and isn't valid UTF-8 before a B, so the right text proves
    // the declared charset was used.
    script("/v1/rotate", 200, QByteArray("{\"code\":\"\xC4" "BC12\"}"), "application/json; charset=ISO-8859-1");
    EXPECT_EQ(awaitTask(client.rotateCode("b1", "token-ada")), QString::fromUtf8("\xC3\x84") + "BC12");
}

TEST_F(JoinApiClientTest, AnAnswerOverOneMebibyteFailsLikeABrokenConnection)
{
    // The padding alone equals the limit and the JSON around it adds 21 bytes, so this is valid
    // JSON that fails purely on size.
    script("/v1/me/bands", 200, "{\"bands\":[],\"pad\":\"" + QByteArray(JoinApiClient::kMaxAnswerBytes, 'x') + "\"}");
    EXPECT_THROW(awaitTask(client.myBands("token-ada")), HttpTransportError);
}

TEST_F(JoinApiClientTest, OnlyHttpsOrLoopbackHttpIsSpokenTo)
{
    JoinApiClient plain(network, clock, QUrl("http://join.example.test"), QString());
    EXPECT_THROW(awaitTask(plain.myBands("token-ada")), StateError);
    EXPECT_TRUE(service.server.requests.isEmpty()) << "nothing was sent anywhere";
    // An empty version leaves the client header out altogether instead of sending one without a
    // number.
    JoinApiClient noVersion(network, clock, service.base(), QString());
    awaitTask(noVersion.myBands("token-ada"));
    EXPECT_FALSE(service.server.requestsTo("/v1/me/bands").last().headers.contains("x-sq-client"));
}
