/*
 * Plans the notes in one walk over the rows, carrying the running height and the card stacks
 * placed so far in the column. For a row with notes it finds the widest row the stack may sit
 * beside, picks cards or pins from the room left, and lets placeApparatus move the stack below
 * earlier ones. The order matters, because each stack placed becomes an obstacle for later rows.
 * Row heights are cached in mutable members, so even const calls on one object must not run at the
 * same time.
 */
#include "screen_models/notes/chart_note_layer.h"

#include "screen_models/chart/chart_content.h"
#include "screen_models/chart/chart_row_measures.h"
#include "screen_models/chart/column_packing.h"

#include <algorithm>
#include <set>

namespace {

constexpr double kWideGapPx = 16;
constexpr double kWideMinCardPx = 160;

} // namespace

ChartNoteLayer::ChartNoteLayer(const ChartContent &content, const NoteBuckets &buckets, const NoteTextStyles &styles,
                               double chartWidth, std::optional<ChartFlowGeometry> geometry)
    : m_content(content), m_buckets(buckets), m_styles(styles), m_chartWidth(chartWidth), m_geometry(std::move(geometry)),
      m_fallbackWidth(fallbackColumnWidth(content, chartWidth))
{
}

double ChartNoteLayer::rowWidthAt(int row) const
{
    return m_content.naturalWidth(row);
}

double ChartNoteLayer::rowHeightAt(int row, double columnWidth) const
{
    // A tab block measures itself cheaply; a text row is laid out once per placement and width.
    if (m_content.tabBlockAt(row))
        return m_content.heightForWidth(row, columnWidth);
    // The cache holds one width at a time. It starts without a width, which equals no number, so
    // the first call fills it too; -1 marks a row not measured yet.
    if (m_heightsWidth != columnWidth) {
        m_heightsWidth = columnWidth;
        m_heights.assign(std::size_t(m_content.rowCount()), -1);
    }
    double &height = m_heights[std::size_t(row)];
    if (height < 0)
        height = m_content.heightForWidth(row, columnWidth);
    return height;
}

std::optional<std::vector<ResolvedNote>> ChartNoteLayer::lineNotesOf(int row) const
{
    const RenderRow &renderRow = m_content.rows()[std::size_t(row)];
    if (const auto *line = std::get_if<LineRow>(&renderRow))
        return m_buckets.notesIn(line->lineIndex, line->lineIndex);
    // A tab block stands for several lines: firstLine 10 with 4 lines asks for 10 to 13. An empty
    // block is left out, as its range would end before it starts.
    if (const auto *tab = std::get_if<TabBlockRow>(&renderRow); tab && !tab->lines.isEmpty())
        return m_buckets.notesIn(tab->firstLine, tab->firstLine + int(tab->lines.size()) - 1);
    return std::nullopt;
}

double ChartNoteLayer::apparatusAt(const std::vector<ResolvedNote> &notes, double width) const
{
    std::vector<NoteEstimateEntry> entries;
    entries.reserve(notes.size());
    for (const ResolvedNote &note : notes)
        entries.push_back({note.note.body(), note.isBandNote()});
    return estimateNoteApparatusHeight(m_styles, entries, width);
}

double ChartNoteLayer::widestCoveredFor(int row, double rowTop, const NoteColumnProfile &profile,
                                        const std::vector<ResolvedNote> &notes, const std::vector<PlacedNoteStack> &placed) const
{
    const int count = m_content.rowCount();
    // An inclusive index, hence the + 1 below where extendCoveredRowWindow takes a count.
    const int columnEnd = m_geometry ? columnEndFor(m_geometry->columnStarts, row, count) : count - 1;
    const int near = std::min(row + 2, columnEnd);
    double widest = 0;
    for (int r = row; r <= near; ++r)
        widest = std::max(widest, rowWidthAt(r));
    // Counts every earlier stack, overlapping or not, because the card's left edge is not settled
    // yet.
    double clearance = 0;
    for (const PlacedNoteStack &stack : placed)
        clearance = std::max(clearance, stack.bottom - rowTop + kNoteStackGapPx);
    // Card width sets the stack's height, the height sets the rows covered, and those rows limit
    // the width. A probe with only the near rows breaks this circle.
    const NoteTuckPlacement probe = computeNoteTuck(profile.columnWidth, rowWidthAt(row), widest, profile.gap, profile.minWidthFloor);
    // A tucked probe has a card width of 0, which is no use for an estimate, so the floor stands
    // in.
    const double probeWidth = probe.tucked ? profile.minWidthFloor : probe.cardWidth;
    const auto heightOf = [&](int r) { return rowHeightAt(r, profile.columnWidth); };
    // If the stack reaches past the near rows, a wide row there could narrow the cards and make
    // the stack taller still, so the window is taken again at the floor width.
    int last = extendCoveredRowWindow(columnEnd + 1, heightOf, row, apparatusAt(notes, probeWidth) + clearance);
    // The narrowest card makes the tallest stack.
    if (last > near)
        last = extendCoveredRowWindow(columnEnd + 1, heightOf, row, apparatusAt(notes, profile.minWidthFloor) + clearance);
    for (int r = near + 1; r <= last; ++r)
        widest = std::max(widest, rowWidthAt(r));
    return widest;
}

NoteLayerPlan ChartNoteLayer::plan() const
{
    NoteLayerPlan plan;
    const int count = m_content.rowCount();
    plan.rows.resize(std::size_t(count));
    plan.reservations.assign(std::size_t(count), 0);
    // A column of 1000 with content 816 wide spares exactly 184 and counts as wide.
    plan.wideSingleColumn =
        m_geometry && m_geometry->columnCount == 1 && m_geometry->columnWidth - m_geometry->contentWidth >= kWideColumnSparePx;
    const std::set<int> columnStarts =
        m_geometry ? std::set<int>(m_geometry->columnStarts.begin(), m_geometry->columnStarts.end()) : std::set<int>{0};
    const double columnWidth = m_geometry ? m_geometry->columnWidth : m_fallbackWidth;
    const NoteColumnProfile profile = plan.wideSingleColumn ? NoteColumnProfile{m_geometry->columnWidth, kWideGapPx, kWideMinCardPx}
                                                            : NoteColumnProfile{columnWidth};
    std::vector<PlacedNoteStack> placed;
    double running = 0;
    for (int row = 0; row < count; ++row) {
        // Tops and stack bottoms are measured from the column's top, so neither carries over into
        // the next column.
        if (columnStarts.count(row)) {
            running = 0;
            placed.clear();
        }
        const double rowTop = running;
        // Advanced before the check for notes, since rows without notes also push later rows down.
        running += rowHeightAt(row, columnWidth);
        std::optional<std::vector<ResolvedNote>> notes = lineNotesOf(row);
        if (!notes)
            continue;
        // Must run before the notes are moved into rowNotes.
        const double widest = widestCoveredFor(row, rowTop, profile, *notes, placed);
        RowNotes rowNotes{std::move(*notes), computeNoteTuck(profile.columnWidth, rowWidthAt(row), widest, profile.gap,
                                                             profile.minWidthFloor),
                          {}, 0};
        if (rowNotes.tuck.tucked)
            rowNotes.pinOverlay = computeNotePinOverlay(profile.columnWidth, rowNotes.tuck.left);
        // placeApparatus ignores the height of pins, so no estimate is made for them.
        const double height = rowNotes.tuck.tucked ? 0 : apparatusAt(rowNotes.notes, rowNotes.tuck.cardWidth);
        const PlacedApparatus apparatus = placeApparatus(rowNotes.tuck, height, rowTop, placed);
        rowNotes.top = apparatus.top;
        plan.reservations[std::size_t(row)] = apparatus.reservation;
        plan.rows[std::size_t(row)] = std::move(rowNotes);
    }
    return plan;
}
