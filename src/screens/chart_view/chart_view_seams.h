#pragma once

#include "common/async/task.h"
#include "media/reference_view.h"
#include "records/song.h"
#include "screen_models/print_preview/print_preview_document.h"
#include "screen_models/setlist/setlist_play_context.h"
#include "screens/editor/song_edit_seams.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class ReferenceInvoker;

// The pages and dialogs the chart page opens that other parts of the application provide; a missing
// one does nothing (its key stays bound, and the page stays as it is).
struct ChartViewSeams {
    // The key dialog, given the song's own key; the chosen key or none.
    std::function<Task<std::optional<QString>>(QWidget *context, std::optional<QString> key)> showKeyDialog;
    // The tempo dialog, given the song's own tempo and the chart's time signature.
    std::function<Task<std::optional<TempoDialogResult>>(QWidget *context, std::optional<qint64> bpm, QString time)>
        showTempoDialog;
    // Pushes the song editor for the song; completes when it closes.
    std::function<Task<>(Song song)> openEditor;
    // Pushes the stage for the song with the page's steps and capo, inside the set when there is one.
    std::function<void(const Song &song, const std::optional<SetlistPlayContext> &context, int steps, int capo)> perform;
    // Pushes the print preview of the document the builder makes, under the job and page titles.
    std::function<void(PrintDocumentBuilder build, QString jobName, QString title)> showPrintPreview;
    // Plays the song's references from the page's keys, menu and top bar, with its messages shown
    // where the view says; none: they do nothing.
    ReferenceInvoker *referenceInvoker = nullptr;
    std::function<ReferenceView(QWidget *context)> referenceView;
};
