/*
 * Builds the panel for a song that has no chart text to show, wording it by whether the song's
 * chart is a PDF and by whether the caller passes an edit action.
 */
#include "screens/chart_chrome/chart_empty_state.h"

#include "records/song.h"
#include "shell/widgets/library_empty_state.h"

LibraryEmptyState *makeChartEmptyState(const Song &song, const RouteStack *routes, std::optional<ChartEmptyStateEdit> edit, QWidget *parent)
{
    LibraryEmptyState::Args args;
    args.routes = routes;
    args.icon = LucideGlyph::fileText;
    if (song.chartIsPdf()) {
        args.title = QStringLiteral("This song's chart is a PDF on another band member's device");
        args.message = QStringLiteral("Ask them to convert it to ChordPro to share it with the band");
    } else {
        args.title = QStringLiteral("No chart yet");
    }
    if (edit) {
        args.shortcuts = {{edit->keys, song.chartIsPdf() ? QStringLiteral("to add a chart yourself") : QStringLiteral("to add one")}};
        // The callback is moved out of the by-value parameter; the keys are a separate member, so
        // they can still be read below.
        args.onAction = std::move(edit->run);
        args.actionTooltip = QStringLiteral("Edit this song");
        args.actionKeys = edit->keys;
    }
    auto *panel = new LibraryEmptyState(std::move(args), parent);
    panel->setObjectName(QStringLiteral("chartEmptyState"));
    return panel;
}
