/*
 * Turns the page's inputs into the top bar's texts and buttons, with the window width deciding how
 * much is shown. Buttons come out as plain values, so a freshly built set can be compared with the
 * previous one through ChartTopBarButtons::operator==.
 */
#include "screen_models/chart_view/chart_top_bar.h"

#include "common/text.h"
#include "screen_models/chart_view/chart_note_rules.h"
#include "screen_models/chart_view/chart_page_widths.h"

namespace {

// Compares by hand, field by field: a further song field that the players' buttons come to read
// must be added here, or a change in it leaves the buttons equal.
bool sameSong(const SongSummary &a, const SongSummary &b)
{
    return a.id() == b.id() && a.title() == b.title() && a.artist() == b.artist() && a.songKey() == b.songKey() && a.tempo() == b.tempo() &&
           a.tags() == b.tags() && a.durationSeconds() == b.durationSeconds() && a.spotifyUrl() == b.spotifyUrl() &&
           a.audioUrl() == b.audioUrl() && a.youtubeUrl() == b.youtubeUrl() && a.chartIsPdf() == b.chartIsPdf() &&
           a.updatedAt() == b.updatedAt();
}

} // namespace

bool ChartTopBarButtons::operator==(const ChartTopBarButtons &other) const
{
    // Presence is compared first, so the songs are dereferenced only when both are there; two
    // absent songs are equal.
    return toggles == other.toggles && hasLocalAudio == other.hasLocalAudio && edit == other.edit && performKeys == other.performKeys &&
           editKeys == other.editKeys &&
           referenceSong.has_value() == other.referenceSong.has_value() && (!referenceSong || sameSong(*referenceSong, *other.referenceSong));
}

ChartTopBar chartTopBar(const ChartTopBarInputs &inputs)
{
    const int width = inputs.windowWidth;
    ChartTopBar bar;
    bar.title = normalizeSingleLineText(inputs.title);
    if (width >= kChartArtistWidthPx)
        bar.artist = normalizeSingleLineText(inputs.artist);
    const ChartDisplaySwitches &on = inputs.switches;
    std::vector<ChartTopBarToggle> &toggles = bar.buttons.toggles;
    // Toggles are added in order of rising width, so a wider window only appends. For a text chart
    // with chords, 480 gives chords, 700 adds comments and notes, and 900 adds chord help.
    if (inputs.textChart && inputs.hasChords && width >= kChartArtistWidthPx)
        toggles.push_back({ChartAction::toggleChords, QStringLiteral("chordsToggle"), on.chords, QStringLiteral("Show/Hide chords"),
                           inputs.keys.of(ChartAction::toggleChords)});
    if (inputs.textChart && width >= kChartDisplayTogglesWidthPx) {
        toggles.push_back({ChartAction::toggleComments, QStringLiteral("commentsToggle"), on.comments, QStringLiteral("Show/Hide comments"),
                           inputs.keys.of(ChartAction::toggleComments)});
        // The unanchored count goes into both the tooltip and the badge, so a change in it makes
        // the buttons unequal.
        toggles.push_back({ChartAction::toggleNotes, QStringLiteral("notesToggle"), on.notes, notesToggleTooltip(inputs.orphans),
                           inputs.keys.of(ChartAction::toggleNotes), inputs.orphans});
    }
    if (inputs.textChart && width >= kChartChordHelpToggleWidthPx)
        toggles.push_back({ChartAction::toggleChordHelp, QStringLiteral("chordHelpToggle"), on.chordHelp, QStringLiteral("Show/Hide chord help"),
                           inputs.keys.of(ChartAction::toggleChordHelp)});
    // The song may itself be absent, and then referenceSong stays empty even with players.
    if (inputs.hasPlayers && width >= kChartReferenceWidthPx)
        bar.buttons.referenceSong = inputs.song;
    bar.buttons.hasLocalAudio = inputs.hasLocalAudio;
    bar.buttons.edit = inputs.canEdit && width >= kChartArtistWidthPx;
    // Both key texts are filled at every width, even when edit is false, and so take part in the
    // comparison.
    bar.buttons.performKeys = inputs.keys.of(ChartAction::perform);
    bar.buttons.editKeys = inputs.keys.of(ChartAction::edit);
    return bar;
}
