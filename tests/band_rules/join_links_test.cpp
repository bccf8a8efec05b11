/*
 * Checks the join link rules as plain calls on strings, with no stored state. The cases follow a
 * link both ways: an address is recognised and its code read out, and a code is turned into a link
 * and an invite text. The product host is passed to the calls that depend on it, so the tests
 * supply their own.
 */
#include "band_rules/join_links.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kHost = QStringLiteral("stagequire.example");

} // namespace

TEST(JoinLinks, AnOpenedLinkGivesItsCodeOnlyOnTheProductHostAndOnlyAReadableCode)
{
    struct Case {
        const char *address;
        bool joinLink;
        std::optional<QString> code;
    };
    // The two answers are listed apart because a join link may carry no readable code:
    // "/join/ABC1234" has seven characters, so it is recognised but gives nullopt. A blank path
    // segment gives way to the query, so "/join/ /?code=xyz789" gives XYZ789. The host has to
    // match whole, apart from case.
    const std::vector<Case> cases = {
        {"https://stagequire.example/join/abc123", true, QString("ABC123")},
        {"https://stagequire.example/join?code=%20abc123%20", true, QString("ABC123")},
        {"https://stagequire.example/join?code= abc123", true, QString("ABC123")},
        {"https://STAGEQUIRE.EXAMPLE/join/ABC123", true, QString("ABC123")},
        {"stagequire://stagequire.example/join/abc123", true, QString("ABC123")},
        {"https://stagequire.example/join/ /?code=xyz789", true, QString("XYZ789")},
        {"https://stagequire.example/join", true, std::nullopt},
        {"https://stagequire.example/join/", true, std::nullopt},
        {"https://stagequire.example/join/AB%2FC12", true, std::nullopt},
        {"https://stagequire.example/join/ABC1234", true, std::nullopt},
        {"https://stagequire.example/join/ABC-12", true, std::nullopt},
        {"https://stagequire.example/join/%C3%84BC123", true, std::nullopt},
        {"https://www.stagequire.example/join/ABC123", false, std::nullopt},
        {"https://stagequire.example.evil.test/join/ABC123", false, std::nullopt},
        {"https://stagequire.example/download/ABC123", false, std::nullopt},
        {"https://stagequire.example/", false, std::nullopt},
        {"https://elsewhere.test/join/ABC123", false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isJoinLink(c.address, kHost), c.joinLink);
        EXPECT_EQ(parseJoinLinkCode(c.address, kHost), c.code);
    }
}

TEST(JoinLinks, TypedTextIsTrimmedAndUpperCasedAndAPastedLinkGivesItsCode)
{
    EXPECT_EQ(extractJoinCode(" abc123 ", kHost), "ABC123");
    EXPECT_EQ(extractJoinCode(" https://stagequire.example/join/abc123 ", kHost), "ABC123");
    // Without a usable code the result is an empty string, where parseJoinLinkCode gives nullopt.
    EXPECT_EQ(extractJoinCode("https://elsewhere.test/join/abc123", kHost), "");
    EXPECT_EQ(extractJoinCode("https://stagequire.example/join/AB%2FC12", kHost), "");
    EXPECT_EQ(extractJoinCode("", kHost), "");
}

TEST(JoinLinks, FileLinksAreTheFileSchemeInAnyCase)
{
    EXPECT_TRUE(isFileLink("FILE:///x.cho"));
    EXPECT_TRUE(isFileLink("file:///home/me/song.pro"));
    EXPECT_FALSE(isFileLink("https://stagequire.example/join/ABC123"));
    // A bare path has no scheme, so it does not count as a file link.
    EXPECT_FALSE(isFileLink("/home/me/song.pro"));
}

TEST(JoinLinks, TheInviteNamesTheBandTheLinkAndTheCode)
{
    EXPECT_EQ(bandJoinUrl("ABC123", kHost), "https://stagequire.example/join/ABC123");
    // Left unescaped, "/" would begin another segment and "?" a query, cutting the code short.
    EXPECT_EQ(bandJoinUrl("A B/?#", kHost), "https://stagequire.example/join/A%20B%2F%3F%23") << "one path segment";
    EXPECT_EQ(bandInviteMessage("ABC123", "The Nomads", kHost),
              "Join The Nomads on StageQuire: https://stagequire.example/join/ABC123 - band code ABC123");
    EXPECT_EQ(parseJoinLinkCode(bandJoinUrl("XYZ789", kHost), kHost), QString("XYZ789")) << "the link reads back";
}
