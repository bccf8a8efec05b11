#pragma once

#include <QString>
#include <optional>

// Join links: "https://" + the product's web host + "/join/" + the band code; on the way in the
// code may also be a "code" query on any link of that host whose first path segment is "join".
// A band code is 6 letters or digits once trimmed and upper-cased; anything else reads as no code.

// Longer links are ignored whole.
inline constexpr qsizetype kMaxIncomingLinkLength = 2048;

// 6 ASCII letters or digits.
bool isJoinCode(const QString &code);

// The host, lower-cased, is the web host itself (no sub-domain) and the first path segment is
// "join"; any scheme.
bool isJoinLink(const QString &address, const QString &webHost);
// The scheme, in any case, is "file".
bool isFileLink(const QString &address);
// The second path segment, else the "code" query, trimmed and upper-cased; none when the address
// is no join link or the code is no band code.
std::optional<QString> parseJoinLinkCode(const QString &address, const QString &webHost);
// What the join prompt makes of typed text: a pasted address gives its link's code (the empty
// text for any other address or an unreadable code); other text is trimmed and upper-cased.
QString extractJoinCode(const QString &typed, const QString &webHost);

// The code is one path segment, percent-encoded, otherwise as given.
QString bandJoinUrl(const QString &code, const QString &webHost);
// "Join <band> on StageQuire: <link> - band code <code>".
QString bandInviteMessage(const QString &code, const QString &bandName, const QString &webHost);
