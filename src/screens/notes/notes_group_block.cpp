/*
 * Builds a titled block of note cards once, in the constructor, from the notes it is given. Each
 * note becomes a NoteCardBody in a flow layout that wraps the cards into rows. Wrapping makes the
 * height depend on the width, so the block answers height questions through its layout.
 */
#include "screens/notes/notes_group_block.h"

#include "screens/notes/note_card_body.h"
#include "shell/layouts/flow_row_layout.h"
#include "shell/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kCardSpacingPx = 8;
constexpr int kRunSpacingPx = 6;
constexpr int kBlockMarginPx = 6;
constexpr int kTitleGapPx = 4;

} // namespace

NotesGroupBlock::NotesGroupBlock(Args args, const AppTheme &theme, QWidget *parent) : QWidget(parent), m_title(args.title)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kBlockMarginPx, 0, kBlockMarginPx);
    column->setSpacing(kTitleGapPx);
    auto *title = new QLabel(args.title, this);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    // Nine tenths of the label size, held between 11 and 18: 12 gives 10.8, raised to 11, and 16
    // gives 14.4, rounded to 14.
    font.setPixelSize(qRound(std::clamp(0.9 * args.noteLabelSize, 11.0, 18.0)));
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    QPalette palette = title->palette();
    const QColor muted = theme.scheme.onSurfaceVariant;
    palette.setColor(QPalette::WindowText, muted.isValid() ? muted : theme.scheme.onSurface);
    title->setPalette(palette);
    column->addWidget(title);

    auto *cards = new QWidget(this);
    auto *flow = new FlowRowLayout(kCardSpacingPx, kRunSpacingPx, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ResolvedNote &note : args.notes) {
        NoteCardBody::Args card;
        card.body = note.note.body();
        // The callback holds copies of the note and of onEditNote, because args is gone when the
        // card is tapped.
        if (note.isOwn && args.onEditNote)
            card.onTap = [onEdit = args.onEditNote, note] { onEdit(note); };
        card.isBandNote = note.isBandNote();
        if (!note.isOwn && args.authorLabelOf)
            card.authorLabel = args.authorLabelOf(note);
        card.noteLabelSize = args.noteLabelSize;
        flow->addWidget(new NoteCardBody(std::move(card), theme, cards));
    }
    column->addWidget(cards);
}

QString NotesGroupBlock::title() const
{
    return m_title;
}

std::vector<NoteCardBody *> NotesGroupBlock::cards() const
{
    // The cards are children of the inner widget, not of the block, so this relies on findChildren
    // searching the whole tree below.
    const QList<NoteCardBody *> found = findChildren<NoteCardBody *>();
    return {found.begin(), found.end()};
}

int NotesGroupBlock::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}
