#pragma once

#include "records/note_visibility.h"

#include <QString>
#include <optional>

// What the user decided in the note editor.
enum class NoteEditorAction { save, deleteNote, reanchor };

// The note editor's answer: the text trimmed for save, exactly as typed for delete and
// re-anchor, and the visibility shown when the dialog closed.
struct NoteEditorResult {
    NoteEditorAction action = NoteEditorAction::save;
    QString body;
    NoteVisibility visibility = NoteVisibility::Private;

    bool operator==(const NoteEditorResult &) const = default;
};

inline constexpr qsizetype kNoteBodyLimit = 2000;

// What Save does with the field's text: an empty (trimmed) text closes the dialog without a
// result; up to 2,000 UTF-16 code units it closes with the trimmed text; longer, it stays open
// with the message.
struct NoteSaveOutcome {
    bool closes = false;
    std::optional<NoteEditorResult> result;
    std::optional<QString> error;
};
NoteSaveOutcome saveNoteText(const QString &text, NoteVisibility visibility);

// The band title while the visibility is band and one is given, else the title.
QString noteEditorTitle(const QString &title, const std::optional<QString> &bandTitle, NoteVisibility visibility);
// The field's hint, the toggle's tooltip, for a visibility.
QString noteEditorHint(NoteVisibility visibility);
QString noteVisibilityToggleTooltip(NoteVisibility visibility);
NoteVisibility toggledNoteVisibility(NoteVisibility visibility);
