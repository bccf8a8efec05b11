/*
 * Guesses the format of a pasted or loaded text by a fixed series of tests. detectFormat trims the
 * text, settles the empty and lone-link cases, then splits it into lines and returns at the first
 * test that matches, so the order of the tests decides between formats whose signs overlap. Text
 * that matches none is plain text.
 */
#include "import/convert/format_detection.h"

#include "common/text.h"
#include "chordpro/bracket_label.h"
#include "import/convert/line_classifiers.h"
#include "import/convert/lyrics_site_links.h"
#include "reference/spotify/spotify_links.h"
#include "reference/youtube/youtube_links.h"

namespace {

// The order settles a token accepted by more than one test: a video is looked for before a
// playlist.
std::optional<DetectedFormat> singleLinkFormat(const QString &token)
{
    if (spotifyTrackIdFrom(token))
        return DetectedFormat::spotifyLink;
    if (youtubeVideoId(token))
        return DetectedFormat::youtubeLink;
    if (youtubePlaylistId(token))
        return DetectedFormat::youtubePlaylist;
    return std::nullopt;
}

bool containsWhiteSpace(const QString &text)
{
    for (QChar c : text) {
        if (isWhiteSpace(c))
            return true;
    }
    return false;
}

// Two chord lines each directly above a lyric line.
bool looksLikeChordOverLyrics(const QStringList &lines)
{
    int pairs = 0;
    // Stops one short of the end because each step also looks at the following line.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!isChordOnlyLine(lines[i]))
            continue;
        const QString next = trimText(lines[i + 1]);
        // The lower line must be lyrics: a blank, a label, a directive or more chords does not
        // complete a pair. Two chord lines above one lyric line therefore count once, through the
        // second.
        if (next.isEmpty() || isChordOnlyLine(next) || standaloneNonChordBracketLabel(next) || isChordProDirectiveLine(next))
            continue;
        // A single pair could be chance, so two are needed.
        if (++pairs >= 2)
            return true;
    }
    return false;
}

bool looksLikeLyricsPage(const QString &text, const QStringList &lines)
{
    if (containsAnnotationLink(text))
        return true;
    int labels = 0;
    for (const QString &line : lines) {
        // One label alone is not enough; the second one decides.
        if (standaloneNonChordBracketLabel(trimText(line)) && ++labels >= 2)
            return true;
    }
    return false;
}

bool hasOnSongMetadataLine(const QStringList &lines)
{
    static const QStringList fields = {
        QStringLiteral("title"), QStringLiteral("artist"), QStringLiteral("key"),     QStringLiteral("tempo"),
        QStringLiteral("capo"),  QStringLiteral("time"),   QStringLiteral("duration"),
    };
    for (const QString &line : lines) {
        const auto metadata = onSongMetadataLine(line);
        // One line is enough, but its field must be in the list, compared in lower case.
        if (metadata && fields.contains(toLowerText(metadata->field)))
            return true;
    }
    return false;
}

// More than one "[chord]" token anywhere in the text.
bool hasBracketedChords(const QString &text)
{
    int count = 0;
    qsizetype at = text.indexOf(u'[');
    while (at >= 0) {
        qsizetype end = at + 1;
        // Runs at most one character past the longest token allowed, so an over-long token ends
        // with a length of 21 and is refused below.
        while (end < text.size() && end - at <= 21 && text[end] != u']' && text[end] != u'\n')
            ++end;
        const qsizetype length = end - at - 1;
        if (end < text.size() && text[end] == u']' && length >= 1 && length <= 20) {
            // "[G]Hello [C]" returns true at the second token. A bracketed word that is no chord
            // is passed over without ending the search.
            if (isLikelyChord(QStringView(text).mid(at + 1, length)) && ++count >= 2)
                return true;
            at = text.indexOf(u'[', end + 1);
        } else {
            // The bracket was left open on its line or held no usable token, so the search resumes
            // just after it and still finds a "[" within the stretch already looked at.
            at = text.indexOf(u'[', at + 1);
        }
    }
    return false;
}

} // namespace

DetectedFormat detectFormat(const QString &text)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return DetectedFormat::empty;
    // Only a text that is one unbroken token can be a link format; a link among other words goes
    // on to the line tests.
    if (!containsWhiteSpace(trimmed)) {
        if (const auto link = singleLinkFormat(trimmed))
            return *link;
    }
    const QStringList lines = trimmed.split(u'\n');
    for (const QString &line : lines) {
        // A single directive line decides, ahead of whatever else the text holds.
        if (isChordProDirectiveLine(trimText(line)))
            return DetectedFormat::chordPro;
    }
    // Must come before the lyrics page test: a chord sheet with two section labels would otherwise
    // be taken for a lyrics page.
    if (looksLikeChordOverLyrics(lines) || hasBareTabBlock(lines))
        return DetectedFormat::ultimateGuitar;
    if (looksLikeLyricsPage(trimmed, lines))
        return DetectedFormat::genius;
    if (hasOnSongMetadataLine(lines) || hasBracketedChords(trimmed))
        return DetectedFormat::onSong;
    return DetectedFormat::plainText;
}
