#pragma once

#include "common/async/task.h"
#include "screen_models/key_tempo/tempo_dialog_result.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The song editor's import, autofill, attachment and look-up operations; the page binds its keys,
// pills and buttons to them.
enum class SongEditOperation {
    autofillFromClipboard,
    importFileUri,
    pickChartFile,
    findLyrics,
    findOnYoutube,
    openChordProGuide,
    editSpotifyLink,
    editYoutubeLink,
    editAudioUrl,
    attachAudioFile,
    clearLocalAudio,
    pickPdfChart,
    clearPdfChart,
    pickSongArt,
    clearSongArt,
};

// The dialogs other parts of the application fill in; a missing one answers none.
struct SongEditSeams {
    // The key dialog, given the current key text; the chosen key or none.
    std::function<Task<std::optional<QString>>(QWidget *context, std::optional<QString> key)> showKeyDialog;
    // The tempo dialog, given the tempo and the time signature; the result or none.
    std::function<Task<std::optional<TempoDialogResult>>(QWidget *context, std::optional<qint64> bpm, QString time)>
        showTempoDialog;
};
