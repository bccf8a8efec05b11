/*
 * Checks the session value on its own, with no service and no clock: expiry is judged against a
 * time passed in, the guest flag and the provider are decoded from the ID token's payload, and a
 * profile is laid over an existing session. A helper builds sessions that differ in expiry and
 * token alone, so a case table varies one input at a time.
 */
#include "signin/identity_session.h"

#include "fakes/unsigned_token.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kNow = 1'700'000'000'000;

IdentitySession sessionExpiringAt(qint64 expiresAtMillis, const QString &idToken = QStringLiteral("a.b.c"))
{
    return IdentitySession({QStringLiteral("uid-1"), idToken, QStringLiteral("refresh"), expiresAtMillis});
}

} // namespace

TEST(IdentitySession, IsRenewedOneMinuteBeforeItExpires)
{
    // The limit itself is still valid: with exactly 60'000 ms left the session is not expired,
    // with 59'000 it is. A time already past (-1) counts as expired too.
    const struct {
        qint64 expiresInMillis;
        bool expired;
    } cases[] = {{59'000, true}, {60'000, false}, {61'000, false}, {-1, true}, {3'600'000, false}};
    for (const auto &c : cases)
        EXPECT_EQ(sessionExpiringAt(kNow + c.expiresInMillis).isExpired(kNow), c.expired) << c.expiresInMillis;
}

TEST(IdentitySession, TheGuestFlagAndTheProviderComeFromTheTokensProviderClaims)
{
    // The sign_in_provider inside the firebase claim wins over the top-level provider_id, which is
    // read when the former is missing. A value of the wrong type, a token without dots, bad base64
    // and an array as payload give an empty provider and no guest, not an exception.
    const struct {
        QString token;
        bool anonymous;
        const char *provider;
    } cases[] = {
        {unsignedToken({{"firebase", {{"sign_in_provider", "anonymous"}}}}), true, "anonymous"},
        {unsignedToken({{"firebase", {{"sign_in_provider", "google.com"}}}, {"provider_id", "anonymous"}}), false, "google.com"},
        {unsignedToken({{"provider_id", "anonymous"}}), true, "anonymous"},
        {unsignedToken({{"firebase", {{"identities", Json::object()}}}, {"provider_id", "anonymous"}}), true, "anonymous"},
        {unsignedToken({{"firebase", {{"sign_in_provider", 7}}}}), false, ""},
        {unsignedToken({{"sub", "x"}}), false, ""},
        {QStringLiteral("no-dots"), false, ""},
        {QStringLiteral("head.!!!not-base64!!!.sig"), false, ""},
        {QStringLiteral("head.") + QString::fromLatin1(QByteArray("[1,2]").toBase64(QByteArray::Base64UrlEncoding)), false, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sessionExpiringAt(kNow, c.token).isAnonymous(), c.anonymous) << c.token.toStdString();
        EXPECT_EQ(IdentitySession::signInProviderOf(c.token), c.provider) << c.token.toStdString();
    }

    // A payload whose length needs padding still decodes.
    for (const std::string name : {"a", "ab", "abc", "abcd"})
        EXPECT_EQ(IdentitySession::decodeClaims(unsignedToken({{"n", name}}))["n"], name);
}

TEST(IdentitySession, AProfileKeepsTheTokensAndFillsOnlyWhatItHas)
{
    const IdentitySession before({QStringLiteral("uid-1"), QStringLiteral("id"), QStringLiteral("refresh"), kNow, true,
                                  QStringLiteral("a@example.test"), QStringLiteral("Ann"), std::nullopt});
    // This profile has no e-mail, so the old one stays; the guest flag is taken over even when it
    // is false.
    const IdentitySession after = before.withProfile({false, std::nullopt, QStringLiteral("Ann B"), QStringLiteral("https://p")});
    EXPECT_EQ(after.userId(), "uid-1");
    EXPECT_EQ(after.idToken(), "id");
    EXPECT_EQ(after.refreshToken(), "refresh");
    EXPECT_EQ(after.expiresAtMillis(), kNow);
    EXPECT_FALSE(after.isAnonymous());
    EXPECT_EQ(after.email(), QStringLiteral("a@example.test"));
    EXPECT_EQ(after.displayName(), QStringLiteral("Ann B"));
    EXPECT_EQ(after.photoUrl(), QStringLiteral("https://p"));
}
