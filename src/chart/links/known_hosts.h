#pragma once

#include <QLatin1String>
#include <QStringView>

// The outside sites that link parsing, import detection and page clean-up recognise,
// named once so every rule and test agrees on them.
namespace knownHosts {

inline constexpr QLatin1String youtubeMain{"youtube.com"};
inline constexpr QLatin1String youtubePrivacyEmbed{"youtube-nocookie.com"};
inline constexpr QLatin1String youtubeMusic{"music.youtube.com"};
inline constexpr QLatin1String youtubeShortLink{"youtu.be"};
inline constexpr QLatin1String youtubeImage{"i.ytimg.com"};

inline constexpr QLatin1String spotifyDomain{"spotify.com"};
inline constexpr QLatin1String spotifyWebPlayer{"open.spotify.com"};

inline constexpr QLatin1String lyricsSite{"genius.com"};
inline constexpr QLatin1String tabSite{"ultimate-guitar.com"};

} // namespace knownHosts

// True when the (lower-cased) host is the domain itself or one of its subdomains; a
// look-alike such as "evilspotify.com" is not.
inline bool hostIsWithin(QStringView host, QLatin1String domain)
{
    if (host == domain)
        return true;
    return host.size() > domain.size() && host.endsWith(domain)
        && host[host.size() - domain.size() - 1] == u'.';
}
