#pragma once

#include "screen_models/chart/chart_flow_geometry.h"
#include "screen_models/notes/note_buckets.h"
#include "screen_models/notes/note_placement.h"
#include "screen_models/notes/note_text.h"

#include <optional>
#include <vector>

class ChartContent;

// The notes of one drawn row and where they go, relative to the row's top left.
struct RowNotes {
    std::vector<ResolvedNote> notes;
    NoteTuckPlacement tuck;
    NotePinOverlayPlacement pinOverlay; // pins only
    double top = 0;                     // cards pushed below earlier stacks of the column
};

// Where a build puts every row's notes, and the least height of each row that the column flow
// must give it so a pushed-down card stack stays beside its row.
struct NoteLayerPlan {
    std::vector<std::optional<RowNotes>> rows;
    std::vector<double> reservations;
    bool wideSingleColumn = false;
};

// The profile of a column's notes: its width, the gap between text and cards, the narrowest card.
struct NoteColumnProfile {
    double columnWidth = 0;
    double gap = 8;
    double minWidthFloor = 120;
};

// Places the notes of every drawn row before anything is laid out, from estimates: rows run
// top to bottom with their tops reset at each column start. A row's cards stand in the margin
// right of the widest row they will sit beside (the row and the next two, and as many more as
// the estimated stack covers), 4 below any earlier stack of the column they overlap; with too
// little margin the row gets pins. Without reported columns (the first build, or after the
// chart's width changed) the whole chart counts as one column of the fallback width.
class ChartNoteLayer {
public:
    static constexpr double kWideColumnSparePx = 184; // 160 + 16 + 8

    ChartNoteLayer(const ChartContent &content, const NoteBuckets &buckets, const NoteTextStyles &styles, double chartWidth,
                   std::optional<ChartFlowGeometry> geometry);

    NoteLayerPlan plan() const;

    // The widest row among those the row's card stack will sit beside.
    double widestCoveredFor(int row, double rowTop, const NoteColumnProfile &profile, const std::vector<ResolvedNote> &notes,
                            const std::vector<PlacedNoteStack> &placed) const;

private:
    double rowWidthAt(int row) const;
    double rowHeightAt(int row, double columnWidth) const;
    std::optional<std::vector<ResolvedNote>> lineNotesOf(int row) const;
    double apparatusAt(const std::vector<ResolvedNote> &notes, double width) const;

    const ChartContent &m_content;
    const NoteBuckets &m_buckets;
    const NoteTextStyles &m_styles;
    double m_chartWidth;
    std::optional<ChartFlowGeometry> m_geometry;
    double m_fallbackWidth;
    // The text rows' heights at one column width, measured on first use.
    mutable std::optional<double> m_heightsWidth;
    mutable std::vector<double> m_heights;
};
