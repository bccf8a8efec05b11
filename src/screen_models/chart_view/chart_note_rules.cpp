/*
 * Holds the chart page's decisions about notes and in-place edits as free functions that keep no
 * page state. One group picks the menu choices for a tap, a second finds line ranges in a parsed
 * chart and previews them, and a third looks up, compares and counts notes. Line indexes count
 * from 0 over the whole chart, and ranges given as first and last include both ends.
 */
#include "screen_models/chart_view/chart_note_rules.h"

#include "chart/chordpro/line_text.h"
#include "chart/chordpro/tab_line.h"
#include "common/text.h"
#include "records/sync_field_maps.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString previewLine(const QString &text, const ChordProLineSpan &span)
{
    const QString written = normalizeSingleLineText(text.mid(span.start, span.length));
    // A line of chords alone, such as "[G] [C]", is blank once stripped, so the caller gets it
    // with its brackets instead of an empty preview.
    const QString words = trimText(stripChordBrackets(written));
    return words.isEmpty() ? written : words;
}

} // namespace

std::vector<ChartTapChoice> lineTapChoices(bool isCommentLine, bool canEdit, bool inRealSection, bool hasOwnNote)
{
    std::vector<ChartTapChoice> choices;
    if (canEdit && isCommentLine)
        choices.push_back(ChartTapChoice::editComment);
    if (canEdit && !isCommentLine) {
        choices.push_back(ChartTapChoice::addComment);
        choices.push_back(inRealSection ? ChartTapChoice::editSection : ChartTapChoice::createSection);
    }
    // The note item needs no edit right, so the list has at least this one choice.
    choices.push_back(hasOwnNote ? ChartTapChoice::editNote : ChartTapChoice::addNote);
    return choices;
}

std::vector<ChartTapChoice> sectionTapChoices(bool canEdit, bool hasOwnNote)
{
    std::vector<ChartTapChoice> choices;
    if (canEdit)
        choices.push_back(ChartTapChoice::editSection);
    choices.push_back(hasOwnNote ? ChartTapChoice::editNote : ChartTapChoice::addNote);
    return choices;
}

QString chartTapChoiceLabel(ChartTapChoice choice)
{
    switch (choice) {
    case ChartTapChoice::editComment: return QStringLiteral("Edit comment");
    case ChartTapChoice::addComment: return QStringLiteral("Add comment");
    case ChartTapChoice::editSection: return QStringLiteral("Edit section");
    case ChartTapChoice::createSection: return QStringLiteral("Create section");
    case ChartTapChoice::editNote: return QStringLiteral("Edit note");
    case ChartTapChoice::addNote: return QStringLiteral("Add note");
    }
    return {};
}

qsizetype tabBlockLastLineIndex(const ChordProParse &parse, qsizetype lineIndex)
{
    const auto sections = parse.song.sections();
    // Sections and spans are matched by position, so the loop stops at the end of the shorter
    // list.
    for (qsizetype s = 0; s < sections.size() && s < parse.sectionSpans.size(); ++s) {
        const ChordProSectionSpan &span = parse.sectionSpans[s];
        if (lineIndex < span.firstLine || lineIndex >= span.firstLine + span.lineCount)
            continue;
        const std::span<const Line *const> lines = sections[s]->lines();
        // Starting from the line itself covers the case where the first test below already breaks.
        qsizetype last = lineIndex;
        for (qsizetype at = lineIndex; at < span.firstLine + span.lineCount; ++at) {
            // The index runs over the whole chart while a section's own list starts at 0, hence
            // the subtraction. It relies on the section holding at least lineCount lines.
            const auto *tab = dynamic_cast<const TabLine *>(lines[size_t(at - span.firstLine)]);
            if (tab == nullptr || isWhiteSpaceOnly(tab->text()))
                break;
            last = at;
        }
        return last;
    }
    return lineIndex;
}

qsizetype followingNoneRunLength(const ChordProParse &parse, qsizetype sectionIndex)
{
    const auto sections = parse.song.sections();
    const qsizetype next = sectionIndex + 1;
    // Only the directly following section counts; loose lines further on do not, and the last
    // section gives 0.
    if (next >= sections.size() || sections[next]->kind() != SectionKind::none)
        return 0;
    return qsizetype(sections[next]->lines().size());
}

QString sectionPreview(const QString &text, const QList<ChordProLineSpan> &lineSpans, qsizetype first, qsizetype count)
{
    if (first < 0 || first >= lineSpans.size() || count < 1)
        return {};
    const QString firstLine = quotedText(previewLine(text, lineSpans[first]));
    if (count == 1)
        return firstLine;
    // A count that runs past the end is cut: first 8 and count 5 in a chart of 10 lines ends at
    // index 9, not 12.
    const qsizetype last = std::min(first + count - 1, lineSpans.size() - 1);
    return QStringLiteral("From ") + firstLine + QStringLiteral("\nThrough ") + quotedText(previewLine(text, lineSpans[last]));
}

std::optional<ResolvedNote> ownNoteAtLine(const std::vector<ResolvedNote> &notes, qsizetype first, qsizetype last)
{
    std::optional<ResolvedNote> found;
    for (const ResolvedNote &note : notes) {
        // Each match replaces the one before, so the order of the list settles which note wins,
        // not the line number. Notes without a line are passed over.
        if (note.isOwn && note.line && *note.line >= first && *note.line <= last)
            found = note;
    }
    return found;
}

std::optional<QString> authorLabelOf(const std::optional<QString> &displayName)
{
    if (!displayName)
        return std::nullopt;
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
    const QStringList words = trimText(*displayName).split(kWhiteSpace, Qt::SkipEmptyParts);
    // A name of nothing but white space has no words and counts as no name.
    if (words.isEmpty())
        return std::nullopt;
    return words.front();
}

bool notesEqual(const std::vector<Note> &a, const std::vector<Note> &b)
{
    // Must come first, since the loop reads b at a's positions.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id() != b[i].id() || noteToFields(a[i]) != noteToFields(b[i]))
            return false;
    }
    return true;
}

bool resolvedNotesEqual(const std::vector<ResolvedNote> &a, const std::vector<ResolvedNote> &b)
{
    // The fields are listed by hand: one added to Note or ResolvedNote must be added here too, or
    // a change in it goes unnoticed.
    const auto same = [](const ResolvedNote &x, const ResolvedNote &y) {
        const Note &m = x.note;
        const Note &n = y.note;
        return x.isOwn == y.isOwn && x.line == y.line && x.orphan == y.orphan && m.id() == n.id() && m.bandId() == n.bandId() &&
               m.songId() == n.songId() && m.memberId() == n.memberId() && m.visibility() == n.visibility() &&
               m.lineAnchor() == n.lineAnchor() && m.anchorText() == n.anchorText() && m.anchorOccurrence() == n.anchorOccurrence() &&
               m.body() == n.body() && m.updatedAt() == n.updatedAt() && m.updatedBy() == n.updatedBy() && m.deleted() == n.deleted();
    };
    // With both ends given, std::equal also compares the lengths, so a list that is only the start
    // of the other is unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

int orphanNoteCount(const std::vector<ResolvedNote> &notes)
{
    return static_cast<int>(std::count_if(notes.begin(), notes.end(), [](const ResolvedNote &note) { return note.orphan; }));
}

QString notesToggleTooltip(int orphans)
{
    const QString tooltip = QStringLiteral("Show/Hide my notes");
    if (orphans == 0)
        return tooltip;
    return tooltip + QStringLiteral(" - ") + QString::number(orphans) + QStringLiteral(" unanchored");
}

std::optional<QString> orphanDeltaMessage(int before, int after)
{
    // Only growth is reported: 2 before and 5 after reads "3 notes lost their lines", while 5
    // before and 2 after gives no message.
    const int grown = after - before;
    if (grown <= 0)
        return std::nullopt;
    const QString tail = QStringLiteral(" - kept under \"Unanchored notes\" at the end");
    if (grown == 1)
        return QStringLiteral("1 note lost its line") + tail;
    return QString::number(grown) + QStringLiteral(" notes lost their lines") + tail;
}
