/*
 * Picks the icon for a chart page action with a single switch that keeps no state.
 */
#include "screens/chart_view/chart_action_glyph.h"

LucideGlyph chartActionGlyph(ChartAction action)
{
    // Icons are not unique: playSpotify and toggleChords both give listMusic, and toggleNotes,
    // edit and addSongNote all give pencil, so an icon cannot be mapped back to its action.
    switch (action) {
    case ChartAction::perform: return LucideGlyph::mic;
    case ChartAction::toggleMetronome: return LucideGlyph::rotateCcw;
    case ChartAction::playSpotify: return LucideGlyph::listMusic;
    case ChartAction::playYoutube: return LucideGlyph::video;
    case ChartAction::toggleLocalAudio: return LucideGlyph::fileMusic;
    case ChartAction::toggleAutoscroll: return LucideGlyph::arrowDown;
    case ChartAction::toggleChords: return LucideGlyph::listMusic;
    case ChartAction::toggleComments: return LucideGlyph::fileText;
    case ChartAction::toggleNotes: return LucideGlyph::pencil;
    case ChartAction::toggleChordHelp: return LucideGlyph::gripVertical;
    case ChartAction::edit: return LucideGlyph::pencil;
    case ChartAction::saveTransposeCapo: return LucideGlyph::check;
    case ChartAction::addGeneralComment: return LucideGlyph::fileText;
    case ChartAction::addSongNote: return LucideGlyph::pencil;
    case ChartAction::exportFile: return LucideGlyph::download;
    case ChartAction::copyToClipboard: return LucideGlyph::copy;
    case ChartAction::print: return LucideGlyph::printer;
    // An action without a case above gets this icon, and so does one added to the enum later.
    default: return LucideGlyph::settings;
    }
}
