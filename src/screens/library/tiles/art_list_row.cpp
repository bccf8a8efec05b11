/*
 * Builds a list row from widgets the caller supplies and keeps its title cut to the space it has.
 * The constructor lays the handle, art, texts and trailing widget into one content widget, which
 * the row highlight then wraps. A resize of the row or of its title label cuts the title afresh
 * from the full text in m_args. A release that counts as a tap runs onTap.
 */
#include "screens/library/tiles/art_list_row.h"

#include "screens/library/tiles/library_row_highlight.h"
#include "screens/library/tiles/long_press.h"
#include "shell/widgets/widget_tap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kRowExtraHeightPx = 6;
constexpr int kHandleGapPx = 10;
constexpr int kArtGapPx = 12;
constexpr int kBadgeGapPx = 6;
constexpr int kRowSidePx = 8;
} // namespace

ArtListRow::ArtListRow(Clock &clock, Args args, QWidget *parent) : QWidget(parent), m_args(std::move(args))
{
    auto *content = new QWidget();
    auto *row = new QHBoxLayout(content);
    const int vertical = m_args.dense ? 2 : 3;
    row->setContentsMargins(kRowSidePx, vertical, kRowSidePx, vertical);
    row->setSpacing(0);
    if (m_args.dragHandle) {
        row->addWidget(m_args.dragHandle);
        row->addSpacing(kHandleGapPx);
    }
    if (m_args.art) {
        m_args.art->setFixedSize(m_args.artSize, m_args.artSize);
        row->addWidget(m_args.art);
        row->addSpacing(kArtGapPx);
    }
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(kBadgeGapPx);
    m_title = new QLabel(content);
    if (m_args.titleStyle)
        m_title->setFont(*m_args.titleStyle);
    m_title->setWordWrap(titleLineLimit() > 1);
    m_title->setTextFormat(Qt::PlainText);
    // Ignored keeps the text's own width out of the layout: a long title can't widen the row, and
    // putting in the cut text doesn't change the width it was cut for.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The layout sizes the label after the row's own resize: cut the title again at its new width.
    m_title->installEventFilter(this);
    titleRow->addWidget(m_title, 1);
    if (m_args.titleBadge)
        titleRow->addWidget(m_args.titleBadge, 0, Qt::AlignVCenter);
    texts->addLayout(titleRow);
    if (m_args.subtitle)
        texts->addWidget(m_args.subtitle);
    row->addLayout(texts, 1);
    if (m_args.trailing)
        row->addWidget(m_args.trailing);

    m_highlight = new LibraryRowHighlight(clock, m_args.highlighted, content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_highlight);
    // With the default art size of 64 this gives 70 px, and it holds even when no art was given.
    setMinimumHeight(m_args.artSize + kRowExtraHeightPx);
    elideTitle();
    if (m_args.onLongPressAt)
        m_longPress = LongPress::attach(this, clock, m_args.onLongPressAt);
}

int ArtListRow::titleLineLimit() const
{
    // The comparison is strict, so a scale of exactly 1.15 keeps one line.
    return m_args.textScale > kTwoLineTitleAboveScale ? 2 : 1;
}

void ArtListRow::setHighlighted(bool highlighted)
{
    m_args.highlighted = highlighted;
    m_highlight->setHighlighted(highlighted);
}

void ArtListRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elideTitle();
}

bool ArtListRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        elideTitle();
    return QWidget::eventFilter(watched, event);
}

// Cut with an ellipsis at the end of the last allowed line.
void ArtListRow::elideTitle()
{
    const QFontMetrics metrics(m_title->font());
    const int width = std::max(0, m_title->width());
    // For two lines the budget is twice the label's width: a 200 px label cuts at 400 px and word
    // wrap splits the result. The cut starts from m_args.title, since the label may hold text
    // already shortened, which could not grow back when the row widens.
    QString shown = metrics.elidedText(m_args.title, Qt::ElideRight, width * titleLineLimit());
    m_title->setText(titleLineLimit() == 1 ? metrics.elidedText(m_args.title, Qt::ElideRight, width) : shown);
    m_title->setMaximumHeight(metrics.lineSpacing() * titleLineLimit() + 2);
}

void ArtListRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (isTapRelease(*this, *event, m_longPress) && m_args.onTap)
        runTap(*event, m_args.onTap);
}
