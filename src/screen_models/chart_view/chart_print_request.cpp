/*
 * Gathers a print request from the model's present state, with the tempo and both toggles taken
 * from the caller.
 */
#include "screen_models/chart_view/chart_print_request.h"

#include "screen_models/chart_view/chart_view_model.h"

ChartSheetRequest chartPrintRequest(const ChartViewModel &model, std::optional<qint64> tempo, bool showChords,
                                    bool showComments)
{
    ChartSheetRequest request{model.displayedChart()};
    request.title = model.song().title();
    request.artist = model.song().artist();
    request.key = model.transposedKey();
    request.tempo = tempo;
    request.capo = model.capo();
    // A declared capo of 2 with the page at 4 gives 2; a page capo below the declared one gives a
    // negative shift.
    request.chordShift = model.capo() - model.declaredCapo();
    request.showChords = showChords;
    request.showComments = showComments;
    return request;
}
