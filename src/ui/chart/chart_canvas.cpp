/*
 * Turns a laid-out chart into painted rows, child tab block widgets and press targets. setFrame
 * takes content, layout, colours and callbacks together and precomputes for each row its box,
 * drawing, highlight flag and action; painting and hit testing then read those stored rows and
 * measure nothing again. A press finds its row, hands that row's action to the shared gesture
 * object, and moves and releases are forwarded to the same object. Nothing is drawn or hit until
 * the first setFrame.
 */
#include "ui/chart/chart_canvas.h"

#include "common/async/fire_and_forget.h"
#include "ui/chart/tab_block.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>

namespace {

// Host callbacks run from event handlers: whatever they throw goes to the unhandled-error hook.
template<typename F>
ChartInteractive::Action guarded(F call)
{
    // The wrapper owns the callback. Catching here keeps an exception from unwinding through Qt's
    // event delivery, which does not support it.
    return [call = std::move(call)](QPointF globalPosition) {
        try {
            call(globalPosition);
        } catch (...) {
            reportUnhandledError(QStringLiteral("chart interaction"), std::current_exception());
        }
    };
}

} // namespace

// Hold time and drag tolerance come from the platform's style hints, read once here, so a later
// change of those settings does not reach an existing canvas.
ChartCanvas::ChartCanvas(Clock &clock, QWidget *parent)
    : QWidget(parent), m_clock(clock),
      m_gesture(clock, std::chrono::milliseconds(QGuiApplication::styleHints()->mousePressAndHoldInterval()),
                QGuiApplication::styleHints()->startDragDistance())
{
}

ChartCanvas::~ChartCanvas() = default;

ChartInteractive::Action ChartCanvas::lineAction(const LinePtr &line, int lineIndex) const
{
    // The empty result matters: mousePressEvent tests for it and lets the press go. Wrapping an
    // empty callback would give an action that looks usable.
    if (!m_frame.onLineInteract)
        return {};
    // Callback, line and index are captured by copy, so the action does not depend on m_frame,
    // which the next setFrame replaces.
    return guarded([callback = m_frame.onLineInteract, line, lineIndex](QPointF at) { callback(line, lineIndex, at); });
}

ChartInteractive::Action ChartCanvas::sectionAction(int sectionIndex) const
{
    if (!m_frame.onSectionInteract)
        return {};
    return guarded([callback = m_frame.onSectionInteract, sectionIndex](QPointF at) { callback(sectionIndex, at); });
}

// The content must not be null, and the layout must come from that same content, because rowRects
// is indexed by content row.
void ChartCanvas::setFrame(Frame frame)
{
    // Cancelled before the rows change: a press still being held carries an action built for the
    // old frame, with its old line or section index.
    m_gesture.cancel();
    m_frame = std::move(frame);
    const ChartContent &content = *m_frame.content;
    const ChartFlowLayout &flow = m_frame.layout.flow;
    // Flow boxes start at zero inside the padding. With padding 16 left and 12 top, a row at (0,
    // 40) is placed at (16, 52).
    const QPointF origin(m_frame.layout.padding.left(), m_frame.layout.padding.top());
    m_rows.assign(std::size_t(content.rowCount()), {});
    // Counts tab rows, not rows: in a chart of header, tab, line, tab, the two tab rows take
    // blocks 0 and 1.
    std::size_t tabOrdinal = 0;
    for (int i = 0; i < content.rowCount(); ++i) {
        PlacedRow &placed = m_rows[std::size_t(i)];
        placed.rect = flow.rowRects[std::size_t(i)].translated(origin);
        const RenderRow &row = content.rows()[std::size_t(i)];
        placed.highlighted = isRowHighlighted(row, m_frame.highlight);
        if (const auto *header = std::get_if<HeaderRow>(&row)) {
            placed.action = sectionAction(header->sectionIndex);
            placed.drawing = content.drawRow(i, placed.rect.width());
        } else if (const auto *line = std::get_if<LineRow>(&row)) {
            placed.action = lineAction(line->line, line->lineIndex);
            placed.drawing = content.drawRow(i, placed.rect.width());
        } else {
            placeTabBlock(placed, std::get<TabBlockRow>(row), i, tabOrdinal);
        }
    }
    // Later: the host may rebuild from inside a block's own event.
    while (m_tabBlocks.size() > tabOrdinal) {
        // Hidden at once because deleteLater leaves the widget alive until control returns to the
        // event loop. With three blocks kept and two tab rows placed, the third goes.
        m_tabBlocks.back()->hide();
        m_tabBlocks.back()->deleteLater();
        m_tabBlocks.pop_back();
    }
    update();
}

void ChartCanvas::placeTabBlock(PlacedRow &placed, const TabBlockRow &row, int index, std::size_t &tabOrdinal)
{
    // A block without lines has nothing to report, so its row action stays empty; its caption
    // still gets the section action below.
    if (!row.lines.isEmpty())
        placed.action = lineAction(row.lines.front(), row.firstLine);
    // A block is created when the kept ones run out. It needs show() because a child added to an
    // already visible parent starts hidden.
    if (tabOrdinal == m_tabBlocks.size()) {
        auto *block = new TabBlock(m_clock, this);
        block->show();
        m_tabBlocks.push_back(block);
    }
    TabBlock *block = m_tabBlocks[tabOrdinal++];
    const ChartContent &content = *m_frame.content;
    // The block is a child widget and receives the mouse events over itself, so it gets the row's
    // action too; the canvas handles presses on the rest of the row.
    block->setContent({*content.tabBlockAt(index), content.styles().tab, content.styles().lyricSize, m_frame.colors.text,
                       sectionAction(row.sectionIndex), placed.action});
    block->placeInRow(placed.rect.topLeft(), placed.rect.width());
    placed.tabBlock = block;
    // The block paints its own content, so this drawing carries just the width that paintRow needs
    // for the highlight, capped at the column.
    placed.drawing.contentWidth = std::min(content.tabBlockAt(index)->naturalWidth(), placed.rect.width());
}

QRectF ChartCanvas::rowRect(int row) const
{
    return m_rows[std::size_t(row)].rect;
}

int ChartCanvas::rowAt(QPointF position) const
{
    // QRectF counts its edges as inside, so neighbouring rows can both contain a point. Searching
    // backwards picks the later one: with rows at 0-20 and 20-40, y = 20 gives the second.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows[std::size_t(i)].rect.contains(position))
            return i;
    }
    return -1;
}

void ChartCanvas::paintEvent(QPaintEvent *event)
{
    if (!m_frame.content)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF exposed = event->rect();
    for (const PlacedRow &row : m_rows) {
        // Tests height alone, so rows side by side in different columns are painted together.
        if (row.rect.top() <= exposed.bottom() && row.rect.bottom() >= exposed.top())
            paintRow(painter, row);
    }
    const ChartLayout &layout = m_frame.layout;
    painter.setPen(QPen(m_frame.colors.divider, 1));
    for (double x : layout.flow.dividerXs) {
        const double left = layout.padding.left() + x;
        painter.drawLine(QPointF(left, layout.padding.top()), QPointF(left, layout.padding.top() + layout.flow.size.height()));
    }
}

void ChartCanvas::paintRow(QPainter &painter, const PlacedRow &row) const
{
    if (row.highlighted) {
        QColor background = m_frame.colors.highlight;
        // Scales the theme's own alpha instead of replacing it: an opaque colour becomes 0.22, a
        // half-transparent one 0.11.
        background.setAlphaF(float(background.alphaF() * kHighlightOpacity));
        // The bar stands just left of the row, in the padding or the gutter, so it never covers a glyph.
        const QRectF bar(row.rect.left() - kHighlightBarPx, row.rect.top(), kHighlightBarPx, row.rect.height());
        // The wash begins where the bar ends, at the row's left edge, and covers the content's
        // width, not the whole column.
        painter.fillRect(QRectF(bar.topRight(), QSizeF(row.drawing.contentWidth, row.rect.height())), background);
        painter.fillRect(bar, m_frame.colors.highlight);
    }
    const ChartTextStyles &styles = m_frame.content->styles();
    for (const ChartTextPiece &piece : row.drawing.texts) {
        switch (piece.role) {
        case ChartTextRole::lyric: painter.setFont(styles.lyric.font); break;
        case ChartTextRole::chord: painter.setFont(styles.chord.font); break;
        case ChartTextRole::header: painter.setFont(styles.header.font); break;
        case ChartTextRole::comment: painter.setFont(styles.comment.font); break;
        case ChartTextRole::commentItalic: painter.setFont(styles.commentItalic.font); break;
        }
        painter.setPen(m_frame.colors.forRole(piece.role));
        painter.drawText(row.rect.topLeft() + piece.baseline, piece.text);
    }
    if (row.drawing.commentBox) {
        painter.setPen(QPen(m_frame.colors.comment, ChartContent::kCommentBoxBorderPx));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(row.drawing.commentBox->translated(row.rect.topLeft()), kCommentBoxRadiusPx, kCommentBoxRadiusPx);
    }
}

void ChartCanvas::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position());
    if (row < 0 || !m_rows[std::size_t(row)].action) {
        // Ignoring the press lets Qt offer it to the parent widget. The test for -1 has to come
        // first, as the row is used as an index.
        event->ignore();
        return;
    }
    m_gesture.press(event->button(), event->globalPosition(), m_rows[std::size_t(row)].action);
}

void ChartCanvas::mouseMoveEvent(QMouseEvent *event)
{
    m_gesture.move(event->globalPosition());
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    m_gesture.release(event->button(), event->globalPosition());
}
