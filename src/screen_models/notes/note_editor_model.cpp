/*
 * Decides what Save does with the typed text and picks the wording for each visibility, without
 * keeping state.
 */
#include "screen_models/notes/note_editor_model.h"

#include "common/text.h"

NoteSaveOutcome saveNoteText(const QString &text, NoteVisibility visibility)
{
    const QString trimmed = trimText(text);
    // Closes with neither result nor error, so blank text reads as nothing to save.
    if (trimmed.isEmpty())
        return {true, std::nullopt, std::nullopt};
    // Counts the trimmed text, so surrounding blanks do not use up the limit; exactly 2000 passes.
    if (trimmed.size() > kNoteBodyLimit)
        return {false, std::nullopt, QStringLiteral("Note is too long. Limit is 2000 characters.")};
    return {true, NoteEditorResult{NoteEditorAction::save, trimmed, visibility}, std::nullopt};
}

QString noteEditorTitle(const QString &title, const std::optional<QString> &bandTitle, NoteVisibility visibility)
{
    // Without a band title, a band note falls back to the plain title.
    return visibility == NoteVisibility::Band && bandTitle ? *bandTitle : title;
}

QString noteEditorHint(NoteVisibility visibility)
{
    return visibility == NoteVisibility::Band ? QStringLiteral("Whole band sees this") : QStringLiteral("Just for you");
}

QString noteVisibilityToggleTooltip(NoteVisibility visibility)
{
    return visibility == NoteVisibility::Band ? QStringLiteral("Make private") : QStringLiteral("Share with band");
}

NoteVisibility toggledNoteVisibility(NoteVisibility visibility)
{
    return visibility == NoteVisibility::Band ? NoteVisibility::Private : NoteVisibility::Band;
}
