/*
 * Finds annotation links with one shared pattern, either to report that a text has some or to
 * reduce each to its text. Both functions first look for the plain "](http" that any match must
 * contain, which spares other text the pattern search.
 */
#include "chart/convert/lyrics_site_links.h"

#include "chart/convert/pattern_white_space.h"
#include "chart/links/known_hosts.h"

#include <QRegularExpression>

namespace {

// The host may be the lyrics site or one of its subdomains, never a look-alike.
const QRegularExpression &annotationLinkPattern()
{
    // The first group is the link's text. Subdomains must end in a dot and the host must be
    // followed by a slash, which keeps longer names that merely contain the host out.
    static const QRegularExpression pattern(
        QStringLiteral("\\[([^\\]]+)\\]\\(https?://(?:[A-Za-z0-9-]+\\.)*")
        + QRegularExpression::escape(knownHosts::lyricsSite)
        + QStringLiteral("/[^)") + whiteSpaceClassMembers() + QStringLiteral("]*\\)"));
    return pattern;
}

} // namespace

bool containsAnnotationLink(const QString &text)
{
    if (!text.contains(QStringLiteral("](http")))
        return false;
    return annotationLinkPattern().match(text).hasMatch();
}

QString withAnnotationLinksAsText(const QString &line)
{
    if (!line.contains(QStringLiteral("](http")))
        return line;
    QString result = line;
    return result.replace(annotationLinkPattern(), QStringLiteral("\\1"));
}
