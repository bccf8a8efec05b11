/*
 * Checks the pieces around an embedded web player: decoding the messages its page sends, turning
 * session cookies into lasting ones, classifying addresses, and serving the page over HTTP. The
 * first three are tested as plain functions from text to a result, where unusable input gives an
 * empty optional or false. The server is tested over a real loopback socket.
 */
#include "common/json.h"
#include "media/player_page_server.h"
#include "media/session_cookie_promotion.h"
#include "media/spotify_embed_message.h"
#include "media/webview_addresses.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// In seconds since the epoch, this is the number expected under "expires" in the promoted cookie.
const QDateTime kYearAhead = QDateTime::fromSecsSinceEpoch(1'731'536'000, Qt::UTC);
const QStringList kSpotifyCookies{QStringLiteral("sp_dc"), QStringLiteral("sp_key")};

// The whole answer to one request for the path.
QByteArray fetch(quint16 port, const QByteArray &path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return QByteArray();
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // Runs the event loop instead of blocking on the socket, so that a server living in this
    // thread can accept and answer. The answer counts as whole once the server closes the
    // connection; no Content-Length is read. A failed connection gives an empty array, which the
    // test of close() relies on.
    processEventsUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return answer + socket.readAll();
}

} // namespace

TEST(SpotifyEmbedMessage, OnlyKnownTypesWithFiniteNumbersAndBooleansAreTaken)
{
    // An update may leave out its fields, but a field that is present must have the right type:
    // null, a number in quotes or 1 for a boolean refuses the whole message. 1e300 is a finite
    // double, yet far too large for a count of milliseconds. An error needs a code that is a
    // string.
    const struct {
        const char *text;
        bool taken;
    } cases[] = {
        {R"({"type":"ready"})", true},
        {R"({"type":"update","position":1499.6,"duration":200000,"paused":true,"buffering":false})", true},
        {R"({"type":"update"})", true},
        {R"({"type":"error","code":"autoplay"})", true},
        {R"({"type":"error"})", false},
        {R"({"type":"error","code":7})", false},
        {R"({"type":"update","position":"1500"})", false},
        {R"({"type":"update","duration":null})", false},
        {R"({"type":"update","position":1e300})", false},
        {R"({"type":"update","paused":1})", false},
        {R"({"type":"seek"})", false},
        {R"({"kind":"ready"})", false},
        {R"("ready")", false},
        {"{", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeSpotifyEmbedMessage(QString::fromUtf8(c.text)).has_value(), c.taken) << c.text;

    // Fractions of a millisecond are rounded, 1499.6 to 1500, and the missing "buffering" reads as
    // false.
    const std::optional<SpotifyEmbedMessage> update =
        decodeSpotifyEmbedMessage(QStringLiteral(R"({"type":"update","position":1499.6,"duration":200000,"paused":true})"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->position, 1500ms);
    EXPECT_EQ(update->duration, 200'000ms);
    EXPECT_TRUE(update->paused);
    EXPECT_FALSE(update->buffering);
}

TEST(SessionCookiePromotion, OnlyNamedSessionCookiesArePromotedAYearAhead)
{
    // Only the first entry qualifies. The others are, in order, not a session cookie, not in the
    // list of names, without a string value, and not an object; each is skipped without spoiling
    // the rest.
    const QString cookies = QStringLiteral(R"({"cookies":[
        {"name":"sp_dc","value":"secret","domain":".spotify.com","session":true,"secure":true,"httpOnly":true,"sameSite":"Lax"},
        {"name":"sp_key","value":"k","domain":".spotify.com","path":"/x","session":false},
        {"name":"sp_t","value":"t","domain":".spotify.com","session":true},
        {"name":"sp_key","value":5,"domain":".spotify.com","session":true},
        "not a cookie"]})");
    const std::optional<SessionCookiePromotion> promotion = buildSessionCookiePromotion(cookies, kYearAhead, kSpotifyCookies);
    ASSERT_TRUE(promotion);
    EXPECT_EQ(promotion->names, QStringList{QStringLiteral("sp_dc")});
    // The comparison is of exact text, so the order of the keys matters too. The missing path
    // becomes "/", "session" is dropped and "expires" is added.
    EXPECT_EQ(promotion->parameters,
              QStringLiteral(R"({"cookies":[{"name":"sp_dc","value":"secret","domain":".spotify.com","path":"/","secure":true,)"
                             R"("httpOnly":true,"sameSite":"Lax","expires":1731536000}]})"));

    // With nothing to promote the result is empty, not a promotion with an empty list.
    for (const char *none : {"", "not json", "[]", R"({"cookies":{}})", R"({"cookies":[]})",
                             R"({"cookies":[{"name":"sp_key","value":"k","domain":".spotify.com","session":false}]})"})
        EXPECT_FALSE(buildSessionCookiePromotion(QString::fromUtf8(none), kYearAhead, kSpotifyCookies)) << none;
}

TEST(WebviewAddresses, NavigationAwayAndTheWebPlayersLanding)
{
    for (const char *address : {"", "about:blank", "data:text/html,x"})
        EXPECT_TRUE(isNonNavigationUrl(QString::fromLatin1(address))) << address;
    EXPECT_FALSE(isNonNavigationUrl(QStringLiteral("https://open.spotify.com/")));

    // The whole host must match, whatever its case, and the path is free. A host that merely
    // begins with the player's name is refused.
    const struct {
        const char *address;
        bool landing;
    } cases[] = {
        {"https://open.spotify.com/", true},
        {"https://OPEN.spotify.com/browse", true},
        {"https://accounts.spotify.com/login", false},
        {"https://open.spotify.com.example.org/", false},
        {"not a url", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isSpotifyWebPlayerLanding(QString::fromLatin1(c.address)), c.landing) << c.address;

    // The login's "continue" address is one that the landing check above accepts, so a finished
    // login can be recognised by it.
    const QUrl login(spotifyLoginUrl());
    EXPECT_EQ(login.host(), QStringLiteral("accounts.spotify.com"));
    EXPECT_EQ(login.path(), QStringLiteral("/login"));
    EXPECT_EQ(login.query(QUrl::FullyDecoded), QStringLiteral("continue=https://open.spotify.com/"));
}

TEST(PlayerPageServer, ServesItsFirstPageOnLoopbackForAnyPathFromOneServer)
{
    PlayerPageServer server;
    const std::optional<QString> address = server.serve(QStringLiteral("<p>first ♪</p>"));
    ASSERT_TRUE(address);
    // A second call returns the same address and leaves the first page in place, as the bodies
    // fetched below confirm.
    EXPECT_EQ(server.serve(QStringLiteral("<p>second</p>")), address);
    const QUrl url(*address);
    EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(url.path(), QStringLiteral("/player.html"));

    // The query and the path make no difference to the answer. The note sign is outside ASCII, so
    // comparing the body as UTF-8 bytes also checks the declared charset.
    for (const QByteArray &path : {QByteArray("/player.html?uri=spotify:track:x"), QByteArray("/favicon.ico")}) {
        const QByteArray answer = fetch(quint16(url.port()), path);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
        EXPECT_TRUE(answer.contains("Content-Type: text/html; charset=utf-8\r\n"));
        EXPECT_TRUE(answer.endsWith(QStringLiteral("<p>first ♪</p>").toUtf8())) << path.toStdString();
    }

    server.close();
    EXPECT_TRUE(fetch(quint16(url.port()), "/").isEmpty()) << "closed";
}
