#pragma once

#include "chordpro/line.h"
#include "ui/chart/chart_colors.h"
#include "ui/chart/model/chart_content.h"
#include "ui/chart/model/chart_interactive.h"
#include "ui/chart/model/chart_layout.h"
#include "ui/chart/model/highlight_lines.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class TabBlock;

// A long press or secondary click on a line or a tab block: the line, its model-line index and
// the global pointer position.
using LineInteract = std::function<void(const LinePtr &line, int lineIndex, QPointF globalPosition)>;
// A long press or secondary click on a section header or a tab block's caption.
using SectionInteract = std::function<void(int sectionIndex, QPointF globalPosition)>;

// The chart's rows as one layout placed them: it draws the plain rows, their highlight and the
// column dividers itself, places a tab block widget on each tab row, and reports long presses
// and secondary clicks anywhere across a row's column.
class ChartCanvas final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHighlightOpacity = 0.22;
    static constexpr double kHighlightBarPx = 3;
    static constexpr double kCommentBoxRadiusPx = 4;

    struct Frame {
        std::shared_ptr<const ChartContent> content;
        ChartLayout layout;
        ChartColors colors;
        std::optional<HighlightLines> highlight;
        LineInteract onLineInteract;
        SectionInteract onSectionInteract;
    };

    ChartCanvas(Clock &clock, QWidget *parent = nullptr);
    ~ChartCanvas() override;

    void setFrame(Frame frame);

    int rowCount() const { return int(m_rows.size()); }
    // A row's box across its column, in the canvas's coordinates.
    QRectF rowRect(int row) const;
    // The row under the point, or -1.
    int rowAt(QPointF position) const;
    bool isHighlighted(int row) const { return m_rows[std::size_t(row)].highlighted; }
    // The tab block on a row, or none.
    TabBlock *tabBlockAt(int row) const { return m_rows[std::size_t(row)].tabBlock; }
    const ChartRowDrawing &drawingAt(int row) const { return m_rows[std::size_t(row)].drawing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct PlacedRow {
        QRectF rect;
        ChartRowDrawing drawing;
        bool highlighted = false;
        ChartInteractive::Action action;
        TabBlock *tabBlock = nullptr;
    };

    ChartInteractive::Action lineAction(const LinePtr &line, int lineIndex) const;
    ChartInteractive::Action sectionAction(int sectionIndex) const;
    void placeTabBlock(PlacedRow &placed, const TabBlockRow &row, int index, std::size_t &tabOrdinal);
    void paintRow(QPainter &painter, const PlacedRow &row) const;

    Clock &m_clock;
    Frame m_frame;
    std::vector<PlacedRow> m_rows;
    // Kept across frames in chart order, so a block keeps its pan while the chart is rebuilt.
    std::vector<TabBlock *> m_tabBlocks;
    ChartInteractive m_gesture;
};
