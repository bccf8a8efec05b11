/*
 * Flattens a song into the list of items that the sheet prints. Metadata references are expanded
 * first, then each section gives an optional label followed by its lines in order. Text is made
 * printable here, before any column is counted, so later wrapping and drawing work on the
 * characters that appear on paper. The line of key, tempo and capo for the header is put together
 * separately.
 */
#include "print/chart_sheet_rows.h"

#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/empty_line.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/metadata_references.h"
#include "chart/chordpro/section.h"
#include "chart/chordpro/tab_line.h"
#include "common/text.h"
#include "print/printable_latin1.h"

#include <QStringList>
#include <algorithm>

namespace {

QString sectionKindName(SectionKind kind)
{
    switch (kind) {
    case SectionKind::verse: return QStringLiteral("Verse");
    case SectionKind::chorus: return QStringLiteral("Chorus");
    case SectionKind::bridge: return QStringLiteral("Bridge");
    case SectionKind::tab: return QStringLiteral("Tab");
    case SectionKind::grid: return QStringLiteral("Grid");
    // Gives an empty name; the caller adds no label for such a section.
    case SectionKind::none: break;
    }
    return QString();
}

QString printedChord(const Chord &chord)
{
    // Raw text has to be handled first, because the code below dereferences the root.
    if (chord.isRawText())
        return printableLatin1(chord.raw());
    QString text = *chord.root() + chord.quality();
    if (chord.bass())
        text += u'/' + *chord.bass();
    return printableLatin1(text);
}

// Chords stand over the lyric column where their segment starts, one space after the
// previous chord at least.
ChartSheetPair pairFor(const LyricLine &line, int chordShift, bool showChords)
{
    QString lyrics;
    QStringList segmentTexts;
    for (const ChordSegment &segment : line.segments()) {
        // Chord columns are counted on the converted texts, so they stay right even if the
        // conversion changes a length.
        segmentTexts << printableLatin1(segment.text());
        lyrics += segmentTexts.back();
    }
    // No chord line at all, rather than an empty one, so the pair is only one line high.
    if (!showChords || !line.hasChords())
        return ChartSheetPair{std::nullopt, lyrics};
    QString chords;
    qsizetype offset = 0;
    for (qsizetype i = 0; i < segmentTexts.size(); ++i) {
        const Chord *chord = line.segments()[i].chord();
        if (chord) {
            // A chordShift of 2 prints A as G. With no shift the chord is printed without going
            // through transpose.
            const QString text = printedChord(chordShift != 0 ? chord->transpose(-chordShift) : *chord);
            const qsizetype end = chords.size();
            // For "Hello " under G and "world" under D, the offset is 6 and the chords so far end
            // at 1, so D stands at column 6. After "Cmaj7" over a one-letter segment the end is 5
            // and the offset 1, so the next chord is pushed to column 6. An end equal to the
            // offset also pushes, or the two names would touch.
            const qsizetype column = (end == 0 || end < offset) ? offset : end + 1;
            chords = chords.leftJustified(column, u' ') + text;
        }
        // Segments without a chord count too, since the next chord's column depends on all the
        // lyrics before it.
        offset += segmentTexts[i].size();
    }
    return ChartSheetPair{chords, lyrics};
}

// Blanks between other items stay. A list of blanks alone becomes empty, and the erase then has an
// empty range.
void trimEdgeBlanks(ChartSheetItems &items)
{
    const auto isBlank = [](const ChartSheetItem &item) { return std::holds_alternative<ChartSheetBlank>(item); };
    while (!items.empty() && isBlank(items.back()))
        items.pop_back();
    const auto firstKept = std::find_if_not(items.begin(), items.end(), isBlank);
    items.erase(items.begin(), firstKept);
}

} // namespace

ChartSheetItems buildChartSheetRows(const ChordProSong &song, const ChartSheetSongFields &fields, int chordShift,
                                    bool showChords, bool showComments)
{
    const std::optional<int> tempo = fields.tempo ? std::optional(static_cast<int>(*fields.tempo)) : std::nullopt;
    const ChordProSong expanded = expandMetadataReferences(song, fields.artist, fields.key, tempo, fields.title);
    ChartSheetItems items;
    for (const std::shared_ptr<const Section> &section : expanded.sections()) {
        if (section->kind() != SectionKind::none) {
            // A start directive with an empty label ("{soc:}") still gets the kind's name.
            const bool ownLabel = section->label() && !isWhiteSpaceOnly(*section->label());
            // The section's own label comes first, then its delegate, then the name of its kind.
            const QString label = ownLabel ? section->label()->toString()
                                  : section->delegate() ? section->delegate()->toString()
                                                        : sectionKindName(section->kind());
            items.emplace_back(ChartSheetLabel{printableLatin1(toUpperText(label))});
        }
        // Lines of a type not tested here add nothing to the sheet.
        for (const Line *line : section->lines()) {
            if (const auto *lyric = dynamic_cast<const LyricLine *>(line)) {
                items.emplace_back(pairFor(*lyric, chordShift, showChords));
            } else if (const auto *comment = dynamic_cast<const CommentLine *>(line)) {
                if (showComments)
                    items.emplace_back(ChartSheetComment{printableLatin1(comment->text()), comment->style()});
            } else if (const auto *tab = dynamic_cast<const TabLine *>(line)) {
                items.emplace_back(ChartSheetTab{printableLatin1(tab->text())});
            } else if (dynamic_cast<const EmptyLine *>(line)) {
                items.emplace_back(ChartSheetBlank{});
            }
        }
    }
    // Runs once over the whole sheet, so blanks at the edges of inner sections are kept.
    trimEdgeBlanks(items);
    return items;
}

// Returns an empty string when no part is present, and the page drawer then draws no meta line and
// leaves the title the full width.
QString chartSheetMeta(int capo, const std::optional<QString> &key, std::optional<qint64> tempo)
{
    QStringList parts;
    if (key && !isWhiteSpaceOnly(*key))
        parts << QStringLiteral("Key ") + trimText(*key);
    if (tempo)
        parts << QString::number(*tempo) + QStringLiteral(" bpm");
    if (capo != 0)
        parts << QStringLiteral("Capo ") + QString::number(capo);
    // The middle dot is part of Latin-1, the character set the sheet's texts are converted to.
    return parts.join(QStringLiteral(u" \u00B7 "));
}
