#pragma once

#include "chart/chordpro/line.h"
#include "screen_models/chart/chart_content.h"
#include "screen_models/chart/chart_interactive.h"
#include "screen_models/chart/chart_layout.h"
#include "screen_models/chart/highlight_lines.h"
#include "screen_models/notes/chart_note_layer.h"
#include "screen_models/notes/note_reveal.h"
#include "screens/chart/chart_colors.h"
#include "shell/theme/app_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AnchoredNotePin;
class Clock;
class NoteCardBody;
class NotesGroupBlock;
class TabBlock;

// A long press or secondary click on a line or a tab block: the line, its model-line index and
// the global pointer position.
using LineInteract = std::function<void(const LinePtr &line, int lineIndex, QPointF globalPosition)>;
// A long press or secondary click on a section header or a tab block's caption.
using SectionInteract = std::function<void(int sectionIndex, QPointF globalPosition)>;
using EditNote = std::function<void(const ResolvedNote &note)>;
using AuthorLabelOf = std::function<std::optional<QString>(const ResolvedNote &note)>;

// What the chart's note layer draws with, while notes are shown.
struct ChartNotes {
    NoteLayerPlan plan;
    EditNote onEditNote;
    AuthorLabelOf authorLabelOf;
    double noteLabelSize = 12;
    OpenNoteId *openNoteId = nullptr;
    NoteReveal *reveal = nullptr; // none while the placement is provisional
};

// The chart's rows as one layout placed them: it draws the plain rows, their highlight and the
// column dividers itself, places a tab block widget on each tab row and the notes of each row
// (cards or pins) over it, and reports long presses and secondary clicks anywhere across a
// row's column. The note blocks stand above and below the columns.
class ChartCanvas final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHighlightOpacity = 0.22;
    static constexpr double kHighlightBarPx = 3;
    static constexpr double kCommentBoxRadiusPx = 4;
    static constexpr double kNoteGapPx = 4;

    struct Frame {
        std::shared_ptr<const ChartContent> content;
        ChartLayout layout;
        ChartColors colors;
        AppTheme theme;
        std::optional<HighlightLines> highlight;
        LineInteract onLineInteract;
        SectionInteract onSectionInteract;
        std::optional<ChartNotes> notes;
    };

    ChartCanvas(Clock &clock, QWidget *parent = nullptr);
    ~ChartCanvas() override;

    // The "Song notes" and "Unanchored notes" blocks for a chart `width` wide (none without
    // notes); answers their heights, above and below the columns.
    std::pair<double, double> setNoteBlocks(const std::vector<ResolvedNote> &songNotes, const std::vector<ResolvedNote> &unanchored,
                                            const ChartNotes &notes, const AppTheme &theme, double width);
    void setFrame(Frame frame);

    // The colours the chart is drawn in now.
    const ChartColors &colors() const { return m_frame.colors; }
    int rowCount() const { return int(m_rows.size()); }
    // A row's box across its column, in the canvas's coordinates.
    QRectF rowRect(int row) const;
    // The row under the point, or -1.
    int rowAt(QPointF position) const;
    bool isHighlighted(int row) const { return m_rows[std::size_t(row)].highlighted; }
    // The tab block on a row, or none.
    TabBlock *tabBlockAt(int row) const { return m_rows[std::size_t(row)].tabBlock; }
    const ChartRowDrawing &drawingAt(int row) const { return m_rows[std::size_t(row)].drawing; }
    // The note cards and pins standing over a row.
    const std::vector<NoteCardBody *> &cardsAt(int row) const { return m_rows[std::size_t(row)].cards; }
    const std::vector<AnchoredNotePin *> &pinsAt(int row) const { return m_rows[std::size_t(row)].pins; }
    NotesGroupBlock *songNotesBlock() const;
    NotesGroupBlock *unanchoredNotesBlock() const;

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
        std::vector<NoteCardBody *> cards;
        std::vector<AnchoredNotePin *> pins;
    };

    ChartInteractive::Action lineAction(const LinePtr &line, int lineIndex) const;
    ChartInteractive::Action sectionAction(int sectionIndex) const;
    void buildRow(int index, std::size_t &tabOrdinal, std::map<QString, AnchoredNotePin *> &keptPins);
    void buildTabBlock(PlacedRow &placed, const TabBlockRow &row, int index, std::size_t &tabOrdinal);
    void decorateWithNotes(PlacedRow &placed, const RowNotes &notes, std::map<QString, AnchoredNotePin *> &keptPins);
    void paintRow(QPainter &painter, const PlacedRow &row) const;

    Clock &m_clock;
    Frame m_frame;
    std::vector<PlacedRow> m_rows;
    // Kept across frames in chart order, so a block keeps its pan while the chart is rebuilt.
    std::vector<TabBlock *> m_tabBlocks;
    // Kept across frames by note, so an open card stays open while the chart is rebuilt.
    std::map<QString, AnchoredNotePin *> m_pins;
    std::vector<NoteCardBody *> m_cards;
    QPointer<NotesGroupBlock> m_songNotesBlock;
    QPointer<NotesGroupBlock> m_unanchoredBlock;
    ChartInteractive m_gesture;
};
