#pragma once

#include "chart/chordpro/chord_pro_spans.h"
#include "records/note.h"
#include "screen_models/notes/resolved_note.h"

#include <QString>
#include <optional>
#include <vector>

// What the chart page decides about notes and in-place edits, apart from any widget.

// The choices a tap on the chart offers, in menu order.
enum class ChartTapChoice { editComment, addComment, editSection, createSection, editNote, addNote };

// A tap on a line: "Edit comment" (a comment line) or "Add comment" and "Edit section" / "Create
// section" (any other line) with the edit right; then "Edit note" when the user has a note there,
// else "Add note".
std::vector<ChartTapChoice> lineTapChoices(bool isCommentLine, bool canEdit, bool inRealSection, bool hasOwnNote);
// A tap on a section header: "Edit section" with the edit right, then the note item.
std::vector<ChartTapChoice> sectionTapChoices(bool canEdit, bool hasOwnNote);
QString chartTapChoiceLabel(ChartTapChoice choice);

// The last line of the tab block that starts at the line: from it onwards while the lines are tab
// lines with text; the line itself when it is a blank tab line, no tab line, or in no section.
qsizetype tabBlockLastLineIndex(const ChordProParse &parse, qsizetype lineIndex);

// The line count of the loose lines (a section of kind none) right after the section; else 0.
qsizetype followingNoneRunLength(const ChordProParse &parse, qsizetype sectionIndex);

// What the section dialog previews for `count` lines from `first`: '"line"' for one line, else
// 'From "first"' and 'Through "last"' on two lines. A line reads as its text without chords, or
// with them when nothing else is left.
QString sectionPreview(const QString &text, const QList<ChordProLineSpan> &lineSpans, qsizetype first, qsizetype count);

// Among the user's own notes on a line from first to last, the last one; none without one.
std::optional<ResolvedNote> ownNoteAtLine(const std::vector<ResolvedNote> &notes, qsizetype first, qsizetype last);

// The first word of a member's display name; none without a name.
std::optional<QString> authorLabelOf(const std::optional<QString> &displayName);

// Same ids in the same order with the same synced fields.
bool notesEqual(const std::vector<Note> &a, const std::vector<Note> &b);

// Same notes, every field alike, placed alike.
bool resolvedNotesEqual(const std::vector<ResolvedNote> &a, const std::vector<ResolvedNote> &b);

int orphanNoteCount(const std::vector<ResolvedNote> &notes);
// "Show/Hide my notes", with " - <n> unanchored" while notes have lost their lines.
QString notesToggleTooltip(int orphans);
// The message when more notes lost their lines than before; none otherwise.
std::optional<QString> orphanDeltaMessage(int before, int after);
