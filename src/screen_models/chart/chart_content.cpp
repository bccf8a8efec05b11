/*
 * Turns a parsed chart into rows of measured text, then answers sizes and produces drawings from
 * those measurements. The constructor flattens the song and measures each row once at its natural
 * width; later calls take a column width and wrap the stored text to it. Measuring and drawing run
 * through the same height functions, which fill in a drawing only when given one, so a row's drawn
 * extent follows the same arithmetic as its reported height. Rows are addressed by index in
 * parallel lists of rows, kinds and texts, and no index is range-checked.
 */
#include "screen_models/chart/chart_content.h"

#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/empty_line.h"
#include "chart/chordpro/lyric_line.h"
#include "common/text.h"

#include <QTextLayout>
#include <algorithm>

namespace {

// Measures and layouts may differ in the last bits; a text this little wider still fits.
constexpr double kFitSlackPx = 0.01;

bool endsWithBlank(const QString &text)
{
    // Empty text counts as blank, so a segment that carries only a chord allows a break after it.
    return text.isEmpty() || text.back().isSpace();
}

// A run may break before the segment: the one before it ends a word, or it starts with a blank.
template<typename Segment>
bool startsWord(const std::vector<Segment> &segments, std::size_t index)
{
    return index == 0 || endsWithBlank(segments[index - 1].text) || (!segments[index].text.isEmpty() && segments[index].text.front().isSpace());
}

// The width of the word that starts at the segment: it and the segments that go on with it.
template<typename Segment>
double wordWidth(const std::vector<Segment> &segments, std::size_t index, double width)
{
    // Each segment counts for at most the full width, because a wider one wraps its own text
    // instead of running past the edge.
    double total = std::min(segments[index].width, width);
    for (std::size_t next = index + 1; next < segments.size() && !startsWord(segments, next); ++next)
        total += std::min(segments[next].width, width);
    return total;
}

const QString &sectionKindName(SectionKind kind)
{
    // Indexed by the enum's numeric value, so the order must match SectionKind, and a new kind
    // needs a name here.
    static const QString names[] = {QStringLiteral("None"), QStringLiteral("Verse"), QStringLiteral("Chorus"),
                                    QStringLiteral("Bridge"), QStringLiteral("Tab"), QStringLiteral("Grid")};
    return names[int(kind)];
}

// The lines a text breaks into at the width: at word boundaries, inside a word only when it is
// wider than the width.
std::vector<std::pair<int, int>> wrapLines(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<int, int>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are read, since that is what
        // lays the line out. The minimum of 1 covers a column narrower than a comment box's
        // insets, where the remaining width is zero or negative.
        line.setLineWidth(std::max(width, 1.0));
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // Empty text still takes one line, so its height is never zero.
    if (lines.empty())
        lines.emplace_back(0, 0);
    return lines;
}

// Lays the text out from `top` at `left`, wrapping at the width when it is wider; returns its height.
double placeText(const QString &text, double naturalWidth, const ChartTextStyle &style, ChartTextRole role, double width,
                 QPointF topLeft, ChartRowDrawing *drawing)
{
    // The stored natural width decides whether wrapping is needed, so text that fits skips the
    // costlier QTextLayout. A null drawing means measure only.
    if (naturalWidth <= width + kFitSlackPx) {
        if (drawing && !text.isEmpty())
            drawing->texts.push_back({topLeft + QPointF(0, style.ascent), text, role});
        return style.lineHeight;
    }
    const auto lines = wrapLines(text, style.font, width);
    if (drawing) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            drawing->texts.push_back({topLeft + QPointF(0, double(i) * style.lineHeight + style.ascent),
                                      text.mid(lines[i].first, lines[i].second), role});
        }
    }
    return double(lines.size()) * style.lineHeight;
}

} // namespace

ChartContent::ChartContent(const ChartSource &source, ChartTextStyles styles) : m_styles(std::move(styles))
{
    const ChordProSong song = chartWithMetadata(source.song, source.metadata);
    // Must be set before the loop below, because measureRow reads it to choose between chord
    // segments and plain lyrics.
    m_chordsShown = source.showChords && song.hasChords();
    m_rows = flattenChart(song, source.showComments);
    m_kinds.reserve(m_rows.size());
    m_texts.reserve(m_rows.size());
    // Only the difference from the declared capo changes the chord labels: capo 3 on a chart that
    // declares 1 gives 2, and measureRow transposes the labels by -2. Equal values leave the chord
    // text as it is.
    const int capoShift = source.capo - source.declaredCapo;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_kinds.push_back(chartRowKindOf(m_rows[i]));
        m_texts.push_back(measureRow(m_rows[i], int(i), capoShift));
    }
}

ChartContent::RowText ChartContent::measureRow(const RenderRow &row, int index, int capoShift) const
{
    if (const auto *header = std::get_if<HeaderRow>(&row)) {
        // A label of blanks names nothing: the kind's name stands in, as for no label.
        const QString label = header->label ? trimText(*header->label) : QString();
        const QString text = toUpperText(label.isEmpty() ? sectionKindName(header->kind) : label);
        // The chart's first row gets no gap above, so a leading header starts flush with the top.
        return HeaderText{text, m_styles.header.width(text), index == 0 ? 0 : kHeaderGapAbovePx};
    }
    if (const auto *tab = std::get_if<TabBlockRow>(&row)) {
        QStringList lines;
        lines.reserve(tab->lines.size());
        for (const auto &line : tab->lines)
            lines.append(line->text().toString());
        return TabBlockMetrics(lines, tab->label, m_styles);
    }
    const Line *line = std::get<LineRow>(row).line.get();
    if (const auto *lyric = dynamic_cast<const LyricLine *>(line)) {
        if (m_chordsShown && lyric->hasChords()) {
            SegmentsText measured;
            const std::span<const ChordSegment> segments = lyric->segments();
            // A space after each chord label but the last keeps neighbouring labels apart.
            const double labelGap = m_styles.chord.width(QStringLiteral(" "));
            for (size_t s = 0; s < segments.size(); ++s) {
                const ChordSegment &segment = segments[s];
                SegmentText text;
                if (const Chord *chord = segment.chord())
                    text.chord = capoShift == 0 ? chord->text() : chord->transpose(-capoShift).text();
                text.chordWidth = m_styles.chord.width(text.chord);
                text.text = segment.text().toString();
                text.textWidth = m_styles.lyric.width(text.text);
                const bool last = s + 1 == segments.size();
                // A label of 10 with a gap of 4 over text of 12 makes the segment 14 wide; as the
                // last segment it would be 12. A segment without a chord needs no gap.
                text.width = std::max(text.chordWidth + (last || text.chord.isEmpty() ? 0 : labelGap), text.textWidth);
                measured.width += text.width;
                measured.segments.push_back(std::move(text));
            }
            return measured;
        }
        // With no chords to place, the segments are joined into one text, so it wraps at ordinary
        // word boundaries instead of segment by segment.
        QString joined;
        for (const ChordSegment &segment : lyric->segments())
            joined += segment.text();
        const double width = m_styles.lyric.width(joined);
        return PlainText{std::move(joined), ChartTextRole::lyric, width, false};
    }
    if (const auto *comment = dynamic_cast<const CommentLine *>(line)) {
        const ChartTextRole role = comment->style() == CommentStyle::italic ? ChartTextRole::commentItalic : ChartTextRole::comment;
        const bool boxed = comment->style() == CommentStyle::box;
        // The stored width of a boxed comment includes its padding and border on both sides, 2 *
        // (8 + 1) = 18, so text of 100 is kept as 118. plainHeight takes the same amount off again
        // before placing the text.
        const double inset = boxed ? 2 * (kCommentBoxPaddingXPx + kCommentBoxBorderPx) : 0;
        QString text = comment->text().toString();
        // Measured before the text is moved into the result on the next line.
        const double width = style(role).width(text) + inset;
        return PlainText{std::move(text), role, width, boxed};
    }
    // Any line that is neither a lyric nor a comment takes the fixed blank height and draws
    // nothing.
    return BlankText{};
}

const ChartTextStyle &ChartContent::style(ChartTextRole role) const
{
    switch (role) {
    case ChartTextRole::lyric: return m_styles.lyric;
    case ChartTextRole::chord: return m_styles.chord;
    case ChartTextRole::header: return m_styles.header;
    case ChartTextRole::comment: return m_styles.comment;
    case ChartTextRole::commentItalic: return m_styles.commentItalic;
    }
    return m_styles.lyric;
}

double ChartContent::naturalWidth(int row) const
{
    return std::visit(
        [](const auto &text) -> double {
            using T = std::decay_t<decltype(text)>;
            if constexpr (std::is_same_v<T, BlankText>)
                return 0;
            else if constexpr (std::is_same_v<T, TabBlockMetrics>)
                return text.naturalWidth();
            else
                return text.width;
        },
        m_texts[std::size_t(row)]);
}

// Passes no drawing to the helpers that drawRow also uses. A change to wrapping or gaps in one of
// them therefore affects layout and drawing together, which keeps rows from overlapping.
double ChartContent::heightForWidth(int row, double width) const
{
    return std::visit(
        [&](const auto &text) -> double {
            using T = std::decay_t<decltype(text)>;
            if constexpr (std::is_same_v<T, BlankText>)
                return kBlankRowPx;
            else if constexpr (std::is_same_v<T, TabBlockMetrics>)
                return text.heightForWidth(width);
            else if constexpr (std::is_same_v<T, HeaderText>)
                return headerHeight(text, width, nullptr);
            else if constexpr (std::is_same_v<T, SegmentsText>)
                return segmentsHeight(text, width, nullptr);
            else
                return plainHeight(text, width, nullptr);
        },
        m_texts[std::size_t(row)]);
}

ChartRowDrawing ChartContent::drawRow(int row, double width) const
{
    ChartRowDrawing drawing;
    const RowText &text = m_texts[std::size_t(row)];
    if (const auto *header = std::get_if<HeaderText>(&text)) {
        headerHeight(*header, width, &drawing);
        drawing.contentWidth = std::min(header->width, width);
    } else if (const auto *segments = std::get_if<SegmentsText>(&text)) {
        // The content width is set inside segmentsHeight, as the widest run. Tab blocks and blank
        // rows match no branch and return an empty drawing.
        segmentsHeight(*segments, width, &drawing);
    } else if (const auto *plain = std::get_if<PlainText>(&text)) {
        plainHeight(*plain, width, &drawing);
        drawing.contentWidth = std::min(plain->width, width);
    }
    return drawing;
}

const TabBlockMetrics *ChartContent::tabBlockAt(int row) const
{
    // Points into this object's own storage, so it must not be kept longer than the content.
    return std::get_if<TabBlockMetrics>(&m_texts[std::size_t(row)]);
}

double ChartContent::headerHeight(const HeaderText &header, double width, ChartRowDrawing *drawing) const
{
    const double text = placeText(header.text, header.width, m_styles.header, ChartTextRole::header, width,
                                  QPointF(0, header.gapAbove), drawing);
    return header.gapAbove + text + kHeaderGapBelowPx;
}

double ChartContent::plainHeight(const PlainText &line, double width, ChartRowDrawing *drawing) const
{
    const ChartTextStyle &textStyle = style(line.role);
    if (!line.boxed)
        return placeText(line.text, line.width, textStyle, line.role, width, QPointF(0, 0), drawing);
    const double insetX = kCommentBoxPaddingXPx + kCommentBoxBorderPx;
    const double insetY = kCommentBoxPaddingYPx + kCommentBoxBorderPx;
    // The text is offset by 9 across and 5 down and wraps at the width less 18, so the box never
    // makes it run past the column.
    const double height = placeText(line.text, line.width - 2 * insetX, textStyle, line.role, width - 2 * insetX,
                                    QPointF(insetX, insetY), drawing) +
                          2 * insetY;
    if (drawing) {
        const double boxWidth = std::min(line.width, width);
        // A stroke is centred on its rectangle, so the rectangle is pulled in by half the border.
        // A box 118 wide gets a rectangle from 0.5 to 117.5, and its 1-pixel border ends exactly
        // at 0 and 118.
        const double half = kCommentBoxBorderPx / 2;
        drawing->commentBox = QRectF(half, half, boxWidth - kCommentBoxBorderPx, height - kCommentBoxBorderPx);
    }
    return height;
}

double ChartContent::segmentsHeight(const SegmentsText &line, double width, ChartRowDrawing *drawing) const
{
    const double chordHeight = m_styles.chord.lineHeight;
    struct Placed {
        const SegmentText *segment;
        double x;
        double height;
    };
    // Segments are collected until the run closes, because their vertical position depends on the
    // tallest one, which is unknown until then. The pointers refer to the line's own segments,
    // which stay unchanged during the call.
    std::vector<Placed> run;
    double runTop = 0;
    double runHeight = 0;
    double runWidth = 0;
    auto endRun = [&] {
        if (drawing) {
            for (const Placed &placed : run) {
                // In a run 60 high, a segment of height 40 starts 20 lower, so that its bottom
                // meets that of the taller one.
                const double top = runTop + runHeight - placed.height;
                if (!placed.segment->chord.isEmpty()) {
                    drawing->texts.push_back(
                        {QPointF(placed.x, top + m_styles.chord.ascent), placed.segment->chord, ChartTextRole::chord});
                }
                placeText(placed.segment->text, placed.segment->textWidth, m_styles.lyric, ChartTextRole::lyric, width,
                          QPointF(placed.x, top + chordHeight), drawing);
            }
            drawing->contentWidth = std::max(drawing->contentWidth, runWidth);
        }
        runTop += runHeight;
        run.clear();
        runHeight = 0;
        runWidth = 0;
    };
    const std::vector<SegmentText> &segments = line.segments;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const SegmentText &segment = segments[i];
        // Suppose the width is 100, the run is at 70, and "be" is 20 and "fore" 25 wide. The whole
        // word would reach 115, so the run ends before "be"; testing "be" alone, at 90, would
        // leave the word split.
        const double segmentWidth = std::min(segment.width, width);
        // Runs break between words: the segments of one word ("be[C]fore") go down together,
        // unless the word alone is wider than the run.
        if (!run.empty() && startsWord(segments, i) && runWidth + wordWidth(segments, i, width) > width + kFitSlackPx)
            endRun();
        // Takes effect inside a word too wide for one run, whose segments then fill run after run.
        // Requiring a non-empty run keeps an oversized first segment from closing an empty one.
        if (!run.empty() && runWidth + segmentWidth > width + kFitSlackPx)
            endRun();
        // A segment wider than the whole width wraps its own text.
        const double height = chordHeight + placeText(segment.text, segment.textWidth, m_styles.lyric, ChartTextRole::lyric,
                                                      width, QPointF(), nullptr);
        // Placed at the run's width so far, so this must come before that width grows.
        run.push_back({&segment, runWidth, height});
        runWidth += segmentWidth;
        runHeight = std::max(runHeight, height);
    }
    // Closes the last run, which no following segment does; without this it would be neither drawn
    // nor counted in the height. A line without segments comes out with height 0.
    endRun();
    return runTop;
}
