#pragma once

#include "screen_models/editor/song_edit_state.h"

#include <QString>

// What one pill of the editor's metadata row shows.
struct EditorPill {
    QString label;
    QString tooltip;
    // Key caps shown with the tooltip; empty for none.
    QString keys;
    // Shown behind an alert icon; empty for none.
    QString warning;
    bool emphasised = false;
    // Offers the small clear control.
    bool clearable = false;

    bool operator==(const EditorPill &) const = default;
};

// The metadata row of the editor, computed from its state on every change.
struct EditorPills {
    EditorPill key;
    EditorPill tempo;
    EditorPill tags;
    EditorPill youtube;
    EditorPill spotify;
    EditorPill audioUrl;
    // Existing songs, once the attachment has been read.
    std::optional<EditorPill> localAudio;
    // Once the PDF chart row has been read.
    std::optional<EditorPill> pdfChart;

    bool operator==(const EditorPills &) const = default;
};

// The keys of the commands the pills run, as the editor's commands show them.
struct EditorPillKeys {
    QString key;
    QString tempo;
    QString tags;
    QString youtube;
    QString spotify;
    QString audioUrl;
    QString attachAudio;
};

EditorPills editorPills(const SongEditState &state, const SongEditDerived &derived, const EditorPillKeys &keys);

// The top bar's title: the title text on one line, else "New Song" or "Edit Song".
QString songEditTitle(const SongEditState &state);
