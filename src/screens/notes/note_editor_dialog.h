#pragma once

#include "common/async/task.h"
#include "screen_models/notes/note_editor_model.h"

#include <QString>
#include <optional>

class ModalLayerHost;

struct NoteEditorRequest {
    bool offerBandVisibility = false; // the toggle and Ctrl+E (not for a guest)
    QString title;                    // "My note", "Song note"
    bool allowDelete = false;
    bool allowReanchor = false;
    std::optional<QString> bandTitle; // the title while the note is a band note
    QString initial;
    NoteVisibility initialVisibility = NoteVisibility::Private;
};

// The note editor, a modal layer: a title row with the visibility toggle, a multi-line "Note"
// field (3 to 8 lines; Enter adds a line) and "Re-anchor...", "Delete", Cancel and "Save". Esc
// cancels, Ctrl+Enter saves, Ctrl+E switches between "My note" and "Band note" when band
// visibility is offered. Completes with the decision, or none when cancelled, dismissed or saved
// empty; it reads and writes nothing itself.
Task<std::optional<NoteEditorResult>> showNoteEditorDialog(ModalLayerHost &host, NoteEditorRequest request);
