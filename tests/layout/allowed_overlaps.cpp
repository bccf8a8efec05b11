/*
 * Lists the exceptions the layout check honours on the application's screens and bundles them into
 * one set of rules. Entries match widgets by name, so a renamed widget falls out of its entry: its
 * overlap is then reported, and a pair kept apart is no longer compared.
 */
#include "layout/allowed_overlaps.h"

namespace {

const AllowedOverlap kAllowedOverlaps[] = {
    {"appRoot/*", nullptr, "the root's layers (pages, badge, coach marks, global menu) each span the window, one over another"},
    {"ModalLayer", nullptr, "a dialog lies over the page it dims"},
    {"coachMarkOverlay/*", nullptr, "the coach mark's dimming, pointer barriers, arrow and card lie over one another"},
    {"HighlightBorder", nullptr, "the keyboard highlight frames the item it marks"},
    {"autoscrollPill", nullptr, "the autoscroll pill floats over the chart"},
    {"stageNextUp", "stageChart", "the stage's next-up line lies over the chart area's bottom edge"},
    {"completionPopup", nullptr, "the completion list floats beside the caret over the editor"},
    {"messageBar", nullptr, "the message bar floats over the bottom of the page until it goes"},
    {"metronomeIndicator", nullptr, "the metronome floats over the chart's bottom right corner"},
    {"metronomeCountIn", nullptr, "the count-in number floats over the chart above the metronome"},
};

// Both metronome widgets are allowed over any sibling above; these pairs are compared regardless
// of that list.
const KeptApart kKeptApart[] = {
    {"stageNextUp", "metronomeIndicator", "the metronome must not cover the line that says what comes next"},
    {"stageNextUp", "metronomeCountIn", "nor must its count-in number"},
};

const char *const kElidingLabels[] = {
    "appTopBarTitle", // the top bar's title gives way to the bar's buttons, ending in an ellipsis
};

} // namespace

// The rules hold spans, not copies, so the arrays must live as long as this object.
const LayoutRules kApplicationLayoutRules{kAllowedOverlaps, kElidingLabels, kKeptApart};
