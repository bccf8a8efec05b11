/*
 * Reduces a copied page to its song by finding where the chart starts, then where the footer
 * starts, and filtering what lies between. The start comes from the first section label or the
 * first chords over lyrics; without either, it comes from a scan for known header lines. Header
 * lines ahead of the start are dropped, except directives and capo or tuning lines. Matching
 * relies on fixed phrases, compared in lower case, and on a few line shapes. The text is handed
 * back as it came when nothing was cut or nothing would be left.
 */
#include "chart/convert/page_furniture.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/convert/capo_and_tuning_lines.h"
#include "chart/convert/line_classifiers.h"
#include "chart/convert/line_endings.h"
#include "chart/convert/pattern_white_space.h"
#include "chart/links/known_hosts.h"
#include "common/text.h"

#include <QRegularExpression>
#include <QSet>

namespace {

bool startsWithAny(const QString &text, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

QRegularExpression shape(const QString &pattern, bool ignoreCase)
{
    return QRegularExpression(pattern, ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                  : QRegularExpression::NoPatternOption);
}

// "^[\d,]+\s+views?,\s+added to favorites\s+[\d,]+\s+times?$", ignoring case.
const QRegularExpression &viewsLine()
{
    const QString s = u'[' + whiteSpaceClassMembers() + u']';
    static const QRegularExpression pattern = shape(QStringLiteral("^[0-9,]+") + s + QStringLiteral("+views?,") + s
                                                        + QStringLiteral("+added to favorites") + s
                                                        + QStringLiteral("+[0-9,]+") + s + QStringLiteral("+times?$"),
                                                    true);
    return pattern;
}

// "^[^\w\s]+$": a line of symbols only, such as a separator of dashes.
const QRegularExpression &symbolsOnlyLine()
{
    static const QRegularExpression pattern =
        shape(QStringLiteral("^[^A-Za-z0-9_") + whiteSpaceClassMembers() + QStringLiteral("]+$"), false);
    return pattern;
}

// Line shapes that no fixed phrase can cover, such as "12 Contributors", "Some Song Lyrics", "Jan
// 5, 2020", "Some Artist • 2019" or a bare "3.". The date shape respects case, so it needs a
// capital followed by two small letters.
const QList<QRegularExpression> &headerShapes()
{
    const QString s = u'[' + whiteSpaceClassMembers() + u']';
    const QString dot = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");
    static const QList<QRegularExpression> shapes = {
        shape(QStringLiteral("^[0-9][0-9,]*") + s + QStringLiteral("+(contributors?|translations?|viewers?|views?)$"),
              true),
        viewsLine(),
        shape(u'^' + dot + QStringLiteral("{1,90}") + s + QStringLiteral("lyrics$"), true),
        shape(QStringLiteral("^[A-Z][a-z]{2}\\.?") + s + QStringLiteral("+[0-9]{1,2},") + s + QStringLiteral("+[0-9]{4}$"),
              false),
        shape(u'^' + dot + u'+' + s + QStringLiteral("+[\\x{2022}\\x{00B7}]") + s + QStringLiteral("+[0-9]{4}$"), false),
        shape(QStringLiteral("^[0-9]{1,3}\\.?$"), false),
        symbolsOnlyLine(),
    };
    return shapes;
}

bool isHeaderMarkerLine(const QString &trimmed)
{
    static const QSet<QString> markers = {
        QStringLiteral("about"), QStringLiteral("q&a"), QStringLiteral("comments"), QStringLiteral("sign up"),
        QStringLiteral("sign in"), QStringLiteral("log in"), QStringLiteral("lyrics"), QStringLiteral("featuring"),
        QStringLiteral("producer"), QStringLiteral("translations"), QStringLiteral("translation"),
        QStringLiteral("read more"), QStringLiteral("more on genius"), QStringLiteral("expand"),
        QStringLiteral("view all credits"), QStringLiteral("tabs"), QStringLiteral("courses"),
        QStringLiteral("songbooks"), QStringLiteral("articles"), QStringLiteral("forums"), QStringLiteral("pro+"),
        QStringLiteral("+ publish tab"), QStringLiteral("publish tab"),
        QStringLiteral("enter artist name or song title"), QStringLiteral("chords"), QStringLiteral("strumming"),
        QStringLiteral("no new"),
    };
    static const QStringList prefixes = {
        QStringLiteral("difficulty:"), QStringLiteral("capo:"),         QStringLiteral("tuning:"),
        QStringLiteral("author "),     QStringLiteral("track "),        QStringLiteral("cover art for"),
        QStringLiteral("search lyrics"), QStringLiteral("lyrics of "),  QStringLiteral("lyrics for "),
        QStringLiteral("lyrics von "), QStringLiteral("lyrics für "),   QStringLiteral("lyrics de "),
        QStringLiteral("lyrics di "),  QStringLiteral("last edit on"),
    };
    // The phrases are compared in lower case, but the shapes below get the original text because
    // the date shape depends on its capital.
    const QString lower = toLowerText(trimmed);
    if (markers.contains(lower) || startsWithAny(lower, prefixes))
        return true;
    for (const QRegularExpression &pattern : headerShapes()) {
        if (pattern.match(trimmed).hasMatch())
            return true;
    }
    return false;
}

// Takes the trimmed line lower-cased.
bool isFooterLine(const QString &lower)
{
    // These must be the whole line: "Font" starts the footer, while a lyric such as "Font of my
    // love" does not. Only the prefixes further down match the start of a longer line.
    static const QSet<QString> markers = {
        QStringLiteral("about genius"), QStringLiteral("contributor guidelines"), QStringLiteral("privacy policy"),
        QStringLiteral("copyright policy"), QStringLiteral("was this info helpful?"),
        QStringLiteral("was this info helpful"), QStringLiteral("you might also like"), QStringLiteral("font"),
        QStringLiteral("transpose"), QStringLiteral("comments"), QStringLiteral("related tabs"),
        QStringLiteral("more versions"), QStringLiteral("all artists"), QString(knownHosts::tabSite),
        QStringLiteral("all rights reserved"), QStringLiteral("about ug"), QStringLiteral("site rules"),
        QStringLiteral("terms of service"), QStringLiteral("my tabs"), QStringLiteral("my courses"),
        QStringLiteral("my books"), QStringLiteral("subscriptions"), QStringLiteral("please rate this tab"),
        QStringLiteral("submit corrections"), QStringLiteral("suggest correction"),
        QStringLiteral("view all instruments"), QStringLiteral("strumming"),
    };
    static const QStringList prefixes = {
        QStringLiteral("sign up and drop knowledge"),
        QStringLiteral("genius is the ultimate source"),
        QStringLiteral("find answers to frequently asked questions"),
        QStringLiteral("there is no strumming pattern for this song yet"),
    };
    return markers.contains(lower) || startsWithAny(lower, prefixes);
}

// Credit lines and view counters inside the song. Capo and tuning lines are the song's own, kept.
bool isInlineFurniture(const QString &trimmed, const QString &lower)
{
    // Also makes `trimmed[0]` below valid. A directive is never furniture, whatever it says.
    if (trimmed.isEmpty() || trimmed.startsWith(u'{'))
        return false;
    static const QStringList prefixes = {QStringLiteral("difficulty:"), QStringLiteral("author "),
                                         QStringLiteral("last edit on")};
    // The digit test spares other lines the pattern, which matches "1,234 views, added to
    // favorites 56 times".
    return startsWithAny(lower, prefixes) || (trimmed[0].isDigit() && viewsLine().match(trimmed).hasMatch());
}

// Returns `lines.size()` when only blank lines are left, so callers must check the result before
// using it as an index.
qsizetype nextNonBlank(const QStringList &lines, qsizetype from)
{
    while (from < lines.size() && isWhiteSpaceOnly(lines[from]))
        ++from;
    return from;
}

// Separators and capo or tuning lines are header lines of a page, but a hand-typed sheet has them
// too: they alone do not make the lines above a chart a page's.
bool marksCopiedPage(const QString &trimmed)
{
    // Comes first because "Capo: 2" and a row of dashes would both pass the header test below.
    if (isCapoOrTuningLine(trimmed) || symbolsOnlyLine().match(trimmed).hasMatch())
        return false;
    return isHeaderMarkerLine(trimmed);
}

// The lines above a chart are a copied page's header only when one of them is recognisably the
// page's; otherwise they are the user's own (a "Title - Artist" line) and the chart starts at the top.
qsizetype afterPageHeader(const QStringList &lines, qsizetype chart)
{
    // All lines above the chart go or none do. "My Song - Someone" alone above the chords gives 0,
    // but with "Difficulty: novice" beside it the result is `chart`.
    for (qsizetype i = 0; i < chart; ++i) {
        const QString trimmed = trimText(lines[i]);
        if (!trimmed.isEmpty() && marksCopiedPage(trimmed))
            return chart;
    }
    return 0;
}

// A chord line with a line of lyrics below it (not chords, a page's header line or a label),
// before line `end`.
qsizetype firstChordLineOverLyrics(const QStringList &lines, qsizetype end)
{
    for (qsizetype i = 0; i < end; ++i) {
        if (!isChordOnlyLine(lines[i]))
            continue;
        // Blank lines between the chords and the words are allowed here. Asking for a real lyric
        // line keeps a page's stray "A" above "Chords" from passing as the start of the song.
        const qsizetype next = nextNonBlank(lines, i + 1);
        if (next < lines.size() && !isChordOnlyLine(lines[next]) && !isHeaderMarkerLine(trimText(lines[next]))
            && !standaloneNonChordBracketLabel(trimText(lines[next])))
            return i;
    }
    // Returning `end` tells the caller that no such line was found before it.
    return end;
}

qsizetype chartStart(const QStringList &lines)
{
    qsizetype label = 0;
    while (label < lines.size() && !standaloneNonChordBracketLabel(trimText(lines[label])))
        ++label;
    // Chords over lyrics above the first label are the song's already: the chart starts with them.
    if (const qsizetype chords = firstChordLineOverLyrics(lines, label); chords < lines.size())
        return afterPageHeader(lines, chords);
    qsizetype lastHeader = -1;
    int seen = 0;
    int misses = 0;
    // Looks at up to 40 non-blank lines and gives up after three misses in a row. A header line
    // resets the misses, so a song name between two header lines does not end the scan: with
    // header lines at 0 and 2 and lyrics from 3 on, the chart starts at 3.
    for (qsizetype i = 0; i < lines.size() && seen < 40 && misses < 3; ++i) {
        const QString trimmed = trimText(lines[i]);
        if (trimmed.isEmpty())
            continue;
        ++seen;
        if (isHeaderMarkerLine(trimmed)) {
            lastHeader = i;
            misses = 0;
        } else {
            ++misses;
        }
    }
    // Without any header line this is -1 + 1 = 0, so nothing is cut from the top.
    return lastHeader + 1;
}

} // namespace

QString stripPageFurniture(const QString &text)
{
    if (isWhiteSpaceOnly(text))
        return text;
    const QStringList lines = linesWithUnixEndings(text);
    const qsizetype start = chartStart(lines);
    // Both lists are indexed from the chart's start, so line `i` is at `i - start`. They are
    // filled up to the footer, which is as far as the filter loop reads after a cut.
    QStringList trimmed(lines.size() - start);
    QStringList lower(lines.size() - start);
    qsizetype footer = lines.size();
    for (qsizetype i = start; i < lines.size(); ++i) {
        trimmed[i - start] = trimText(lines[i]);
        lower[i - start] = toLowerText(trimmed[i - start]);
        if (isFooterLine(lower[i - start])) {
            // A marker on the chart's first line does not cut, since no chart line would remain
            // before it.
            footer = i == start ? lines.size() : i;
            break;
        }
    }

    // Of a page's header, the directives typed above it and the song's capo and tuning stay.
    QStringList result;
    for (qsizetype i = 0; i < start; ++i) {
        // Inside this loop the name hides the list `trimmed` declared above.
        const QString trimmed = trimText(lines[i]);
        if (isChordProDirectiveLine(trimmed) || isCapoOrTuningLine(trimmed))
            result.append(trimmed);
    }
    for (qsizetype i = start; i < footer; ++i) {
        if (!isInlineFurniture(trimmed[i - start], lower[i - start]))
            result.append(lines[i]);
    }
    // Removed lines can leave blank ones at either end; blank lines inside the song stay.
    while (!result.isEmpty() && isWhiteSpaceOnly(result.first()))
        result.removeFirst();
    while (!result.isEmpty() && isWhiteSpaceOnly(result.last()))
        result.removeLast();

    // Happens when every line was furniture; the caller then gets the page rather than an empty
    // song.
    if (result.isEmpty())
        return text;
    // Chart from the first line, no footer, no line dropped: the text keeps its own line endings.
    if (start == 0 && result.size() == lines.size())
        return text;
    // The lines were split without their endings, so a text that was cut comes back with "\n"
    // throughout.
    return result.join(u'\n');
}
