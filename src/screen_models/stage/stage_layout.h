#pragma once

#include <QString>
#include <optional>

class SetlistPlayContext;

// The sidebar with the set stands at the right from this page width on.
inline constexpr double kStageSidebarMinPageWidthPx = 720;
inline constexpr double kStageSidebarWidthPx = 240;

// The sidebar shows in a set, on a page at least 720 wide, unless the user collapsed it.
bool stageSidebarCanShow(bool inSet, double pageWidth);
bool stageSidebarShown(bool inSet, double pageWidth, bool collapsed);

// The top strip's optional buttons, each only where it applies.
struct StageStripButtons {
    bool textChart = true;       // smaller, bigger and the comments toggle exist for a text chart only
    bool chordsToggle = false;   // a text chart with chords
    bool metronomeToggle = false;
    bool sidebarToggle = false;  // never folds
    // The position label's measured width, in a set.
    std::optional<double> positionLabelWidth;
};

// What the top strip leaves out to fit its width.
struct StageStripFold {
    bool smaller = false;
    bool bigger = false;
    bool comments = false;
    bool chords = false;
    bool metronome = false;
    bool operator==(const StageStripFold &) const = default;
};

// Each button counts 44, the title at least 72, the position label its width plus 16. Folds, one at
// a time until the strip fits: smaller, bigger, comments, chords, metronome. The close button, the
// position label and the sidebar toggle never fold.
StageStripFold computeStageStripFold(double width, const StageStripButtons &buttons);

// Where a tap on the chart lands: the left fifth turns back, the right fifth forward, the middle
// toggles the controls (clean stage).
enum class StageTapZone { back, advance, centre };
StageTapZone stageTapZone(double x, double width);

// The line that announces what comes next in a set: "Break - " and the label of a break after the
// current song, "Last song" at the last entry, else "Next: " and the next title with its key in
// parentheses (the entry's key override, else the next song's key field) when it has one.
QString stagePeekLabel(const SetlistPlayContext &context);

// The next-up line is at most the area's width minus 24; while the metronome shows, minus 242 to
// stay clear of it, unless that leaves less than 120. Never below 0.
double stageNextUpWidth(double areaWidth, bool metronomeShows);
// The gap below the next-up line: room for the transport pill and the metronome.
double stageNextUpGap(bool metronomeShows);
// The next-up line's bottom edge: that gap above the transport pill's top and, while the metronome
// shows, at least 4 above the top of its column (the box with the count-in number's room over it),
// so that no beat covers the line.
double stageNextUpBottom(double pillTop, std::optional<double> metronomeColumnTop);

// The text chart's bottom margin: its usual one, or more where what stands over the chart's lower
// right corner (the next-up line, the metronome's column) reaches higher than that, so that the
// chart's last line ends 8 above it, fitted or scrolled to its end. `overlaysTop` in the area's
// coordinates.
double stageChartBottomMargin(double usualMargin, double areaHeight, std::optional<double> overlaysTop);

// The sidebar's keyboard cursor and the user's collapse flag.
class StageSidebarState {
public:
    bool collapsed() const { return m_collapsed; }
    const std::optional<int> &highlight() const { return m_highlight; }

    // 0 without entries; else the highlight when set, else the current index; within the entries.
    int cursor(int entryCount, int currentIndex) const;
    // Ctrl+Down (+1) and Ctrl+Up (-1): moves the highlight while the sidebar shows; a collapsed
    // sidebar is opened first, without moving the highlight; else nothing.
    void navigate(int delta, int entryCount, int currentIndex, bool shown);
    void toggleCollapsed() { m_collapsed = !m_collapsed; }
    void clearHighlight() { m_highlight.reset(); }

private:
    bool m_collapsed = false;
    std::optional<int> m_highlight;
};
