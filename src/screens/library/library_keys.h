#pragma once

#include "shell/keyboard/key_combination.h"

#include <QString>
#include <optional>

// What the library frame's own keys decide, one function per key handler, in the order the frame
// runs them: the Space bar, typing on the list, the art-size keys; then what Esc does. The list
// keys of a focused search field are interceptSearchListKeys in grid form.

enum class LibrarySpaceAction { pass, play, playSecondary };

struct LibrarySpaceState {
    bool hasPlay = false;          // the page plays the highlighted song
    bool hasPlaySecondary = false; // and its next source
    bool searchHasFocus = false;
    bool typeToFilterInProgress = false;
};

// Space (key-down only, without Ctrl, Alt or Meta) plays the highlighted song, Shift+Space its next
// source, unless the search field has focus or a filter typed on the list is in progress.
LibrarySpaceAction librarySpaceAction(const KeyPress &press, const LibrarySpaceState &state);

// The search text after a key typed while the list or its empty panel has focus, or none when the
// key passes on. `typed` is the key's text; a filter is in progress while `searchText` is not empty.
// Backspace removes the last character; a blank is appended only to a filter in progress; "/", "?",
// the backquote, "+", "-" and "=" stay with their shortcuts; any other character from U+0021 up,
// control characters (the text of Delete) aside, is appended.
std::optional<QString> typeToFilterText(const KeyPress &press, const QString &typed, const QString &searchText);

enum class LibraryArtSizeStep { none, up, down };

// The Equal key ("=", and "+" with Shift) and keypad Add step the art size up; the Minus key (with
// or without Shift) and keypad Subtract down; only without Ctrl, Alt or Meta.
LibraryArtSizeStep libraryArtSizeStepFor(const KeyPress &press);

enum class LibraryEscape { clearSearch, focusList, closePage };

// Esc: in the focused search field it clears a query, else moves to the list; elsewhere it clears a
// query, else leaves the page. `query` is the trimmed search text.
LibraryEscape libraryEscapeAction(bool searchHasFocus, const QString &query);
