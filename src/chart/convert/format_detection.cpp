/*
 * Sorts pasted text into one format by running tests from the most specific to the loosest, and
 * the first hit wins. Empty text and a lone link are settled on the whole trimmed text. After that
 * the text is split into lines, which go through the directive, chord-over-lyrics, tab,
 * lyrics-page and OnSong tests in that order. Text that matches nothing is plain text. The order
 * carries meaning, because one text can satisfy several tests.
 */
#include "chart/convert/format_detection.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/chords/likely_chord.h"
#include "chart/convert/line_classifiers.h"
#include "chart/convert/line_endings.h"
#include "chart/convert/lyrics_site_links.h"
#include "chart/spotify/spotify_links.h"
#include "chart/youtube/youtube_links.h"
#include "common/text.h"

namespace {

// The order decides a link that names both a video and a playlist: if the video test accepts it,
// it is a video link.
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
    // The lyric must be on the very next line, so a blank line between breaks the pair. "G D" over
    // "Hello there" counts one; "G D" over "C" counts none for the first line.
    int pairs = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!isChordOnlyLine(lines[i]))
            continue;
        const QString next = trimText(lines[i + 1]);
        if (next.isEmpty() || isChordOnlyLine(next) || standaloneNonChordBracketLabel(next) || isChordProDirectiveLine(next))
            continue;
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
        if (metadata && fields.contains(toLowerText(metadata->field)))
            return true;
    }
    return false;
}

} // namespace

DetectedFormat detectFormat(const QString &text)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return DetectedFormat::empty;
    if (!containsWhiteSpace(trimmed)) {
        if (const auto link = singleLinkFormat(trimmed))
            return *link;
    }
    // Lines without their "\r", so that Windows-ended OnSong header lines match too.
    const QStringList lines = linesWithUnixEndings(trimmed);
    // One directive anywhere settles it, even among chord lines or labels.
    for (const QString &line : lines) {
        if (isChordProDirectiveLine(trimText(line)))
            return DetectedFormat::chordPro;
    }
    // Must precede the lyrics-page test: a chord sheet can carry two "[Verse]" labels as well, and
    // those alone would make it a lyrics page.
    if (looksLikeChordOverLyrics(lines) || hasBareTabBlock(lines))
        return DetectedFormat::ultimateGuitar;
    if (looksLikeLyricsPage(trimmed, lines))
        return DetectedFormat::genius;
    // Without a known header field, two bracketed chords are enough, as in "[G]Hello [C]world".
    if (hasOnSongMetadataLine(lines) || hasBracketTokens(trimmed, 2, isLikelyChord))
        return DetectedFormat::onSong;
    return DetectedFormat::plainText;
}
