/*
 * Builds a chart from one frame of content, layout, colours and notes, then paints it and answers
 * the pointer. setNoteBlocks comes before setFrame, which places and shows the blocks in the space
 * the layout reserves for them. setFrame turns each content row into a placed row holding its box,
 * drawing, action and child widgets; painting, hit testing and the accessors read only those rows.
 * Tab blocks and pins are reused from the previous frame, whereas cards are made anew. A press
 * hands the action of the row under it to the shared gesture, which also gets the moves and the
 * release.
 */
#include "screens/chart/chart_canvas.h"

#include "common/async/fire_and_forget.h"
#include "screens/chart/tab_block.h"
#include "screens/notes/anchored_note_pin.h"
#include "screens/notes/note_card_body.h"
#include "screens/notes/notes_group_block.h"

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
    return [call = std::move(call)](QPointF globalPosition) {
        try {
            call(globalPosition);
        } catch (...) {
            reportUnhandledError(QStringLiteral("chart interaction"), std::current_exception());
        }
    };
}

} // namespace

ChartCanvas::ChartCanvas(Clock &clock, QWidget *parent)
    : QWidget(parent), m_clock(clock),
      m_gesture(clock, std::chrono::milliseconds(QGuiApplication::styleHints()->mousePressAndHoldInterval()),
                QGuiApplication::styleHints()->startDragDistance())
{
}

ChartCanvas::~ChartCanvas() = default;

ChartInteractive::Action ChartCanvas::lineAction(const LinePtr &line, int lineIndex) const
{
    // Without a callback the action must stay empty rather than wrap nothing: mousePressEvent
    // tests it to decide whether the row takes the press.
    if (!m_frame.onLineInteract)
        return {};
    // The action carries its own copies of the callback and the line, so it doesn't read the frame
    // when it runs.
    return guarded([callback = m_frame.onLineInteract, line, lineIndex](QPointF at) { callback(line, lineIndex, at); });
}

ChartInteractive::Action ChartCanvas::sectionAction(int sectionIndex) const
{
    if (!m_frame.onSectionInteract)
        return {};
    return guarded([callback = m_frame.onSectionInteract, sectionIndex](QPointF at) { callback(sectionIndex, at); });
}

std::pair<double, double> ChartCanvas::setNoteBlocks(const std::vector<ResolvedNote> &songNotes,
                                                     const std::vector<ResolvedNote> &unanchored, const ChartNotes &notes,
                                                     const AppTheme &theme, double width)
{
    // Replaces one block and answers its height at the chart's width. The new block stays unshown
    // until setFrame gives it a place.
    auto make = [&](QPointer<NotesGroupBlock> &block, const QString &title, const std::vector<ResolvedNote> &bucket) -> double {
        if (block) {
            block->hide();
            block->deleteLater(); // later: a card's own click may be rebuilding the chart
        }
        // An empty bucket leaves no block and takes no height, so setFrame skips it.
        if (bucket.empty()) {
            block = nullptr;
            return 0;
        }
        block = new NotesGroupBlock({title, bucket, notes.onEditNote, notes.authorLabelOf, notes.noteLabelSize}, theme, this);
        return block->heightForWidth(qRound(width));
    };
    const double above = make(m_songNotesBlock, QStringLiteral("Song notes"), songNotes);
    const double below = make(m_unanchoredBlock, QStringLiteral("Unanchored notes"), unanchored);
    return {above, below};
}

void ChartCanvas::setFrame(Frame frame)
{
    // A press still being timed belongs to a row of the old frame, so it is dropped before the
    // rows are replaced.
    m_gesture.cancel();
    m_frame = std::move(frame);
    // The content is dereferenced without a check, so a frame must always carry one.
    const ChartContent &content = *m_frame.content;
    m_rows.assign(std::size_t(content.rowCount()), {});
    std::size_t tabOrdinal = 0;
    // Pins move from m_pins into this map as rows claim them by note id; what remains in m_pins
    // afterwards has no place in the new frame.
    std::map<QString, AnchoredNotePin *> keptPins;
    for (NoteCardBody *card : std::exchange(m_cards, {})) {
        // Hidden at once because deleteLater only acts back in the event loop, and the old card
        // would otherwise show beside the new one.
        card->hide();
        card->deleteLater();
    }
    for (int i = 0; i < content.rowCount(); ++i)
        buildRow(i, tabOrdinal, keptPins);
    // Later: the host may rebuild from inside a block's or a pin's own event.
    while (m_tabBlocks.size() > tabOrdinal) {
        // The ordinal now equals the number of tab rows built: going from five to three leaves it
        // at 3, and the last two blocks go.
        m_tabBlocks.back()->hide();
        m_tabBlocks.back()->deleteLater();
        m_tabBlocks.pop_back();
    }
    for (auto &[id, pin] : m_pins) {
        pin->hide();
        pin->deleteLater();
    }
    m_pins = std::move(keptPins);

    const ChartLayout &layout = m_frame.layout;
    // Only the corner and the width of this box are used, hence the zero height.
    const QRectF chart(layout.padding.left(), layout.padding.top(), layout.flow.size.width(), 0);
    if (m_songNotesBlock) {
        m_songNotesBlock->setGeometry(QRectF(chart.topLeft(), QSizeF(chart.width(), layout.aboveFlow)).toRect());
        m_songNotesBlock->show();
    }
    if (m_unanchoredBlock) {
        // The lower block starts where the columns end: padding 16, 40 above the flow and a flow
        // of 600 put it at 656.
        const double top = layout.padding.top() + layout.aboveFlow + layout.flow.size.height();
        m_unanchoredBlock->setGeometry(QRectF(chart.left(), top, chart.width(), layout.belowFlow).toRect());
        m_unanchoredBlock->show();
    }
    update();
}

void ChartCanvas::buildRow(int index, std::size_t &tabOrdinal, std::map<QString, AnchoredNotePin *> &keptPins)
{
    const ChartContent &content = *m_frame.content;
    const ChartLayout &layout = m_frame.layout;
    PlacedRow &placed = m_rows[std::size_t(index)];
    // The layout's boxes are relative to the flow, so they move by the padding and by the height
    // of the block above: a row at 100 with padding 16 and 40 above lands at 156.
    placed.rect =
        layout.flow.rowRects[std::size_t(index)].translated(layout.padding.left(), layout.padding.top() + layout.aboveFlow);
    const RenderRow &row = content.rows()[std::size_t(index)];
    placed.highlighted = isRowHighlighted(row, m_frame.highlight);
    if (const auto *header = std::get_if<HeaderRow>(&row)) {
        placed.action = sectionAction(header->sectionIndex);
        placed.drawing = content.drawRow(index, placed.rect.width());
        return; // headers carry no notes
    }
    if (const auto *line = std::get_if<LineRow>(&row)) {
        placed.action = lineAction(line->line, line->lineIndex);
        placed.drawing = content.drawRow(index, placed.rect.width());
    } else {
        buildTabBlock(placed, std::get<TabBlockRow>(row), index, tabOrdinal);
    }
    if (m_frame.notes) {
        if (const std::optional<RowNotes> &notes = m_frame.notes->plan.rows[std::size_t(index)])
            decorateWithNotes(placed, *notes, keptPins);
    }
}

// Tab rows take blocks by their order in the chart, not by row index, and a new block is made only
// when the earlier frames left too few. A block row without lines gets no line action.
void ChartCanvas::buildTabBlock(PlacedRow &placed, const TabBlockRow &row, int index, std::size_t &tabOrdinal)
{
    if (!row.lines.isEmpty())
        placed.action = lineAction(row.lines.front(), row.firstLine);
    if (tabOrdinal == m_tabBlocks.size()) {
        auto *block = new TabBlock(m_clock, this);
        block->show();
        m_tabBlocks.push_back(block);
    }
    TabBlock *block = m_tabBlocks[tabOrdinal++];
    const ChartContent &content = *m_frame.content;
    block->setContent({*content.tabBlockAt(index), content.styles().tab, content.styles().lyricSize, m_frame.colors.text,
                       sectionAction(row.sectionIndex), placed.action});
    block->placeInRow(placed.rect.topLeft(), placed.rect.width());
    placed.tabBlock = block;
    // A tab row has no drawing of its own; this width is set for the highlight, so a block 900
    // wide in a 600 wide row is tinted across 600.
    placed.drawing.contentWidth = std::min(content.tabBlockAt(index)->naturalWidth(), placed.rect.width());
}

void ChartCanvas::decorateWithNotes(PlacedRow &placed, const RowNotes &notes, std::map<QString, AnchoredNotePin *> &keptPins)
{
    const ChartNotes &layer = *m_frame.notes;
    if (layer.reveal)
        layer.reveal->maybeReveal(notes.notes, !notes.tuck.tucked);
    // The notes of a row stack downwards from here: each one moves this point by its own height
    // plus the gap, so a 20 px pin at 100 puts the next at 124.
    QPointF at = placed.rect.topLeft() + QPointF(notes.tuck.left, notes.top);
    for (std::size_t i = 0; i < notes.notes.size(); ++i) {
        const ResolvedNote &note = notes.notes[i];
        std::function<void()> onEdit;
        // Only the user's own notes can be edited; the notes of others get an author label
        // instead, when the host supplies one.
        if (note.isOwn && layer.onEditNote)
            onEdit = [onEditNote = layer.onEditNote, note] { onEditNote(note); };
        std::optional<QString> author;
        if (!note.isOwn && layer.authorLabelOf)
            author = layer.authorLabelOf(note);
        if (notes.tuck.tucked) {
            AnchoredNotePin::Args args{note, onEdit, notes.pinOverlay, author, layer.noteLabelSize};
            AnchoredNotePin *pin = nullptr;
            if (auto kept = m_pins.find(note.note.id()); kept != m_pins.end()) {
                pin = kept->second;
                // Taken out of m_pins so that setFrame doesn't delete it with the unclaimed pins.
                m_pins.erase(kept);
                pin->setArgs(std::move(args));
            } else {
                // The open-note holder is dereferenced here and when a card scrolls, so it must be
                // set whenever notes are drawn.
                pin = new AnchoredNotePin(std::move(args), *layer.openNoteId, m_frame.theme, this);
            }
            keptPins[note.note.id()] = pin;
            pin->move(at.toPoint());
            pin->show();
            placed.pins.push_back(pin);
            at.ry() += pin->height() + kNoteGapPx;
            continue;
        }
        NoteCardBody::Args args;
        args.body = note.note.body();
        args.onTap = onEdit;
        // Only the first card of the stack has a tail.
        args.showTail = i == 0;
        args.isBandNote = note.isBandNote();
        args.authorLabel = author;
        args.noteLabelSize = layer.noteLabelSize;
        args.cardMaxWidth = notes.tuck.cardWidth;
        auto *card = new NoteCardBody(std::move(args), m_frame.theme, this);
        card->setOnScrollStart([openNoteId = layer.openNoteId] { openNoteId->set(std::nullopt); });
        // The widget is wider than the card it draws, so it shifts left by the inset to bring the
        // card's own edge to the wanted position.
        card->move((at - QPointF(card->cardLeftInset(), 0)).toPoint());
        card->show();
        m_cards.push_back(card);
        placed.cards.push_back(card);
        at.ry() += card->cardRect().height() + kNoteGapPx;
    }
}

NotesGroupBlock *ChartCanvas::songNotesBlock() const
{
    return m_songNotesBlock;
}

NotesGroupBlock *ChartCanvas::unanchoredNotesBlock() const
{
    return m_unanchoredBlock;
}

QRectF ChartCanvas::rowRect(int row) const
{
    return m_rows[std::size_t(row)].rect;
}

int ChartCanvas::rowAt(QPointF position) const
{
    // Searched from the end because a box contains its edges: where one row ends and the next
    // begins at 120, a point at 120 goes to the later row.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows[std::size_t(i)].rect.contains(position))
            return i;
    }
    return -1;
}

void ChartCanvas::paintEvent(QPaintEvent *event)
{
    // Nothing can be painted before the first setFrame.
    if (!m_frame.content)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF exposed = event->rect();
    for (const PlacedRow &row : m_rows) {
        // Compares heights only, so rows of other columns at the same height are painted too; the
        // highlight bar lies outside the row's box, and a sideways test against that box could
        // miss it.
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
        // The tint scales the colour's own alpha: 1.0 becomes 0.22 and 0.5 becomes 0.11, while the
        // bar keeps the full colour.
        background.setAlphaF(float(background.alphaF() * kHighlightOpacity));
        // The bar stands just left of the row, in the padding or the gutter, so it never covers a glyph.
        const QRectF bar(row.rect.left() - kHighlightBarPx, row.rect.top(), kHighlightBarPx, row.rect.height());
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
        // Baselines and the comment box are stored relative to the row, so one drawing fits
        // wherever the layout puts it.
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
        // An ignored press goes on to the parent widget, which can then handle presses on gaps and
        // on rows without an action.
        event->ignore();
        return;
    }
    m_gesture.press(event->button(), event->globalPosition(), m_rows[std::size_t(row)].action);
}

void ChartCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Passed on without looking up a row: the gesture keeps working with the row that was pressed,
    // wherever the pointer goes.
    m_gesture.move(event->globalPosition());
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    m_gesture.release(event->button(), event->globalPosition());
}
