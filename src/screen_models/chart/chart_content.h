#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "screen_models/chart/chart_flattening.h"
#include "screen_models/chart/chart_text_styles.h"
#include "screen_models/chart/measurable_rows.h"
#include "screen_models/chart/render_row.h"
#include "screen_models/chart/tab_fit.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// What the chart shows: the parsed chart (already transposed to the chosen key) and the choices
// that shape its rows.
struct ChartSource {
    ChordProSong song;
    int capo = 0;          // the fret the player's capo sits at
    int declaredCapo = 0;  // the capo the chart itself declares
    bool showChords = true;
    bool showComments = true;
    ChartMetadata metadata;
};

// The role of a piece of chart text, which picks its style and colour.
enum class ChartTextRole { lyric, chord, header, comment, commentItalic };

// One piece of text as drawn: its baseline's left end, relative to its row's top left.
struct ChartTextPiece {
    QPointF baseline;
    QString text;
    ChartTextRole role = ChartTextRole::lyric;
};

// A row drawn by the chart itself, laid out at its column's width.
struct ChartRowDrawing {
    std::vector<ChartTextPiece> texts;
    std::optional<QRectF> commentBox; // the border of a boxed comment
    double contentWidth = 0;          // what the row's text takes across, for its highlight
};

// The rows of one build of a chart, measured in their styles: what the column flow lays out,
// what the chart draws, and what the headless layout answers from. Rows are measured on one
// line, unscaled; a lyric line with chords wraps whole segments into runs, which stand on the
// segments' bottom edges.
class ChartContent final : public MeasurableRows {
public:
    static constexpr double kHeaderGapAbovePx = 12;
    static constexpr double kHeaderGapBelowPx = 4;
    static constexpr double kBlankRowPx = 12;
    static constexpr double kCommentBoxPaddingXPx = 8;
    static constexpr double kCommentBoxPaddingYPx = 4;
    static constexpr double kCommentBoxBorderPx = 1;

    ChartContent(const ChartSource &source, ChartTextStyles styles);

    const ChartTextStyles &styles() const { return m_styles; }
    const std::vector<RenderRow> &rows() const { return m_rows; }
    const std::vector<ChartRowKind> &rowKinds() const { return m_kinds; }
    // Chords are drawn: asked for, and the chart has some.
    bool chordsShown() const { return m_chordsShown; }

    int rowCount() const override { return int(m_rows.size()); }
    double naturalWidth(int row) const override;
    double heightForWidth(int row, double width) const override;

    // A row that the chart draws itself (every row but a tab block) at the width of its column.
    ChartRowDrawing drawRow(int row, double width) const;
    // The sizes of a tab block row; none for other rows.
    const TabBlockMetrics *tabBlockAt(int row) const;

private:
    struct HeaderText {
        QString text;
        double width = 0;
        double gapAbove = 0;
    };
    struct SegmentText {
        QString chord;
        double chordWidth = 0;
        QString text;
        double textWidth = 0;
        double width = 0;
    };
    struct SegmentsText {
        std::vector<SegmentText> segments;
        double width = 0;
    };
    struct PlainText {
        QString text;
        ChartTextRole role = ChartTextRole::lyric;
        double width = 0;
        bool boxed = false;
    };
    struct BlankText {};
    using RowText = std::variant<HeaderText, SegmentsText, PlainText, BlankText, TabBlockMetrics>;

    RowText measureRow(const RenderRow &row, int index, int capoShift) const;
    const ChartTextStyle &style(ChartTextRole role) const;
    double segmentsHeight(const SegmentsText &line, double width, ChartRowDrawing *drawing) const;
    double plainHeight(const PlainText &line, double width, ChartRowDrawing *drawing) const;
    double headerHeight(const HeaderText &header, double width, ChartRowDrawing *drawing) const;

    ChartTextStyles m_styles;
    std::vector<RenderRow> m_rows;
    std::vector<ChartRowKind> m_kinds;
    std::vector<RowText> m_texts;
    bool m_chordsShown = false;
};
