/*
 * Holds the stage page's layout rules as plain calculations on widths, heights and flags, apart
 * from any widget. They settle whether the sidebar shows, which strip buttons give way, what a tap
 * means, what the next-up line says and where it ends, and how much room the chart leaves below
 * itself. Only the sidebar state remembers anything between calls: the collapse flag and the
 * highlight.
 */
#include "screen_models/stage/stage_layout.h"

#include "common/text.h"
#include "screen_models/setlist/setlist_override_resolvers.h"
#include "screen_models/setlist/setlist_play_context.h"

#include <algorithm>

namespace {

constexpr double kStripButtonPx = 44;
constexpr double kStripTitleMinPx = 72;
constexpr double kStripLabelGapPx = 16;
constexpr double kTapEdgeShare = 0.2;
constexpr double kNextUpInsetPx = 24;
constexpr double kNextUpMetronomeInsetPx = 242;
constexpr double kNextUpMinBesideMetronomePx = 120;
constexpr double kNextUpGapPx = 6;
constexpr double kNextUpGapOverMetronomePx = 78;
constexpr double kNextUpAboveMetronomeColumnPx = 4;
constexpr double kChartClearOfOverlaysPx = 8;

} // namespace

bool stageSidebarCanShow(bool inSet, double pageWidth)
{
    return inSet && pageWidth >= kStageSidebarMinPageWidthPx;
}

bool stageSidebarShown(bool inSet, double pageWidth, bool collapsed)
{
    return stageSidebarCanShow(inSet, pageWidth) && !collapsed;
}

StageStripFold computeStageStripFold(double width, const StageStripButtons &buttons)
{
    StageStripFold fold;
    // Reads the fold by reference, so each flag set in the loop below lowers the next count.
    const auto shownCount = [&] {
        int count = 1; // close
        count += buttons.chordsToggle && !fold.chords ? 1 : 0;
        count += buttons.textChart && !fold.comments ? 1 : 0;
        count += buttons.textChart && !fold.smaller ? 1 : 0;
        count += buttons.textChart && !fold.bigger ? 1 : 0;
        count += buttons.metronomeToggle && !fold.metronome ? 1 : 0;
        count += buttons.sidebarToggle ? 1 : 0;
        return count;
    };
    const double fixed = kStripTitleMinPx + (buttons.positionLabelWidth ? *buttons.positionLabelWidth + kStripLabelGapPx : 0.0);
    // In folding order; a button that does not apply is skipped.
    bool *const order[] = {&fold.smaller, &fold.bigger, &fold.comments, &fold.chords, &fold.metronome};
    // Runs parallel to the folding order above; an entry added to one needs its partner at the
    // same place in the other.
    const bool applies[] = {buttons.textChart, buttons.textChart, buttons.textChart, buttons.chordsToggle, buttons.metronomeToggle};
    // With all seven buttons and a label 40 wide, the strip needs 7 * 44 + 72 + 40 + 16 = 436. At
    // width 360 folding smaller leaves 392 and folding bigger 348, which fits. When everything
    // that applies is folded the loop ends, even if the strip is still too wide.
    for (std::size_t next = 0; kStripButtonPx * shownCount() + fixed > width && next < std::size(order); ++next) {
        if (applies[next])
            *order[next] = true;
    }
    return fold;
}

// At width 1000, below 200 turns back and above 800 advances; the two borders themselves belong to
// the centre.
StageTapZone stageTapZone(double x, double width)
{
    if (x < kTapEdgeShare * width)
        return StageTapZone::back;
    if (x > (1.0 - kTapEdgeShare) * width)
        return StageTapZone::advance;
    return StageTapZone::centre;
}

QString stagePeekLabel(const SetlistPlayContext &context)
{
    // Tested first, so a break is announced even after the last entry.
    if (const std::optional<QString> label = context.upcomingBreakLabel())
        return QStringLiteral("Break - ") + *label;
    const int next = context.index() + 1;
    if (next >= static_cast<int>(context.entries().size()))
        return QStringLiteral("Last song");
    const SetlistPlayEntry &entry = context.entries()[static_cast<std::size_t>(next)];
    std::optional<QString> key = entry.entry.keyOverride();
    // A blank override counts as none, and a blank key from the song leaves out the parentheses.
    if (!key || isWhiteSpaceOnly(*key))
        key = effectiveSongKey(entry.song.toSummary());
    const QString title = normalizeSingleLineText(entry.song.title());
    if (key && !isWhiteSpaceOnly(*key))
        return QStringLiteral("Next: ") + title + QStringLiteral(" (") + *key + QStringLiteral(")");
    return QStringLiteral("Next: ") + title;
}

double stageNextUpWidth(double areaWidth, bool metronomeShows)
{
    double width = areaWidth - kNextUpInsetPx;
    // With the metronome, an area of 400 leaves 158; at 360 only 118 would remain, so the line
    // takes the usual 336 instead.
    if (metronomeShows && areaWidth - kNextUpMetronomeInsetPx >= kNextUpMinBesideMetronomePx)
        width = areaWidth - kNextUpMetronomeInsetPx;
    return std::max(0.0, width);
}

double stageNextUpGap(bool metronomeShows)
{
    return metronomeShows ? kNextUpGapOverMetronomePx : kNextUpGapPx;
}

double stageNextUpBottom(double pillTop, std::optional<double> metronomeColumnTop)
{
    const double overPill = pillTop - stageNextUpGap(metronomeColumnTop.has_value());
    if (!metronomeColumnTop)
        return overPill;
    // With the pill's top at 600 and the column's at 500, the gap alone gives 522, but the column
    // limits the bottom to 496.
    return std::min(overPill, *metronomeColumnTop - kNextUpAboveMetronomeColumnPx);
}

double stageChartBottomMargin(double usualMargin, double areaHeight, std::optional<double> overlaysTop)
{
    if (!overlaysTop)
        return usualMargin;
    // In an area 700 high with overlays from 560, the margin is 700 - 560 + 8 = 148, in place of a
    // usual 108.
    return std::max(usualMargin, areaHeight - *overlaysTop + kChartClearOfOverlaysPx);
}

int StageSidebarState::cursor(int entryCount, int currentIndex) const
{
    if (entryCount <= 0)
        return 0;
    // The clamp covers a highlight left over from a longer set; the stored value itself is not
    // changed.
    return std::clamp(m_highlight.value_or(currentIndex), 0, entryCount - 1);
}

void StageSidebarState::navigate(int delta, int entryCount, int currentIndex, bool shown)
{
    if (entryCount <= 0)
        return;
    // The first move starts from the current song: at index 3, +1 highlights 4. At either end the
    // highlight stays put and does not wrap.
    if (shown)
        m_highlight = std::clamp(cursor(entryCount, currentIndex) + delta, 0, entryCount - 1);
    else if (m_collapsed)
        m_collapsed = false;
}
