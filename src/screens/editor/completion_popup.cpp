/*
 * Builds the two cards of the completion popup: a scrolling list of suggestions and a help box for
 * one entry. Both are passive views: the owner pushes entries, highlight and subject in, and
 * pointer arrivals, clicks and link openings go out through callbacks that may be unset. The list
 * keeps its row widgets while the labels stay the same and only recolours them. No widget here is
 * meant to take focus, so typing carries on in the chart field.
 */
#include "screens/editor/completion_popup.h"

#include "screen_models/editor/chart_completion.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/widget_tap.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr qreal kLabelPx = 12;
constexpr qreal kAliasPx = 11;
constexpr qreal kFooterPx = 10;
constexpr qreal kHelpTextPx = 11.5;
constexpr int kCardRadiusPx = 4;
constexpr int kRowPaddingPx = 8;
constexpr int kHelpPaddingPx = 10;
constexpr qreal kHighlightTint = 0.14;

QString cardStyle(const AppTheme &theme)
{
    // The id selector limits the background and border to the card itself; a bare declaration
    // would be inherited by the labels inside. Both cards therefore carry this object name.
    return QStringLiteral("#completionCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
        .arg(theme.popupMenuBackground.name(), theme.scheme.outlineVariant.name())
        .arg(kCardRadiusPx);
}

void addShadow(QWidget *card)
{
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    card->setGraphicsEffect(shadow);
}

QColor accentOf(const AppTheme &theme, CompletionKind kind)
{
    return kind == CompletionKind::Chord ? theme.accents.chord : theme.accents.link;
}

// One row: it reports the pointer's arrival and a click, and never takes focus.
class SuggestionRow final : public QWidget {
public:
    SuggestionRow(std::function<void()> pointed, std::function<void()> clicked, QWidget *parent)
        : QWidget(parent), m_pointed(std::move(pointed)), m_clicked(std::move(clicked))
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(SuggestionList::kRowHeightPx);
    }

protected:
    void enterEvent(QEnterEvent *) override { m_pointed(); }
    // Pressing does not move the focus out of the chart field.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    // Since the press was accepted, the release comes to this row even when the pointer has left
    // it. The rect test drops that case, so dragging off a row cancels the click.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            runTap(*event, m_clicked);
    }

private:
    std::function<void()> m_pointed;
    std::function<void()> m_clicked;
};

} // namespace

QSize SuggestionList::sizeFor(std::size_t count)
{
    // The height grows with the entries up to kVisibleRows, and further ones are reached by
    // scrolling. With no entries only the footer and border remain.
    const int rows = int(std::min<std::size_t>(count, kVisibleRows));
    return {kWidthPx, rows * kRowHeightPx + kFooterHeightPx + kBorderPx};
}

SuggestionList::SuggestionList(AppTheme theme, QWidget *parent) : QFrame(parent), m_theme(std::move(theme))
{
    setObjectName(QStringLiteral("completionCard"));
    setStyleSheet(cardStyle(m_theme));
    setFocusPolicy(Qt::NoFocus);
    addShadow(this);
    auto *column = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the card's 1px border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("suggestionScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is only hidden: its value and range still work, and revealHighlighted and
    // scrollOffset use them.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent, as setWidget below hands it to the scroll area.
    m_rows = new QWidget;
    m_rows->setAutoFillBackground(false);
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    // Rows are inserted ahead of this stretch, which takes up spare height and keeps them at the
    // top.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_rows);
    column->addWidget(m_scroll, 1);
    auto *footer = new QLabel(QStringLiteral("Tab to accept · Esc to dismiss"), this);
    footer->setObjectName(QStringLiteral("suggestionFooter"));
    footer->setFont(sizedFont(footer->font(), kFooterPx));
    footer->setFixedHeight(kFooterHeightPx);
    footer->setContentsMargins(kRowPaddingPx, 0, kRowPaddingPx, 0);
    footer->setStyleSheet(QStringLiteral("color: %1; border-top: 1px solid %2;")
                              .arg(m_theme.scheme.onSurfaceVariant.name(), m_theme.scheme.outlineVariant.name()));
    column->addWidget(footer);
}

void SuggestionList::setEntries(const CompletionEntries &entries, int highlighted)
{
    QStringList labels;
    for (const CompletionEntry &entry : entries)
        labels.append(entry.label());
    // Labels alone decide whether rows are rebuilt. When only the highlight moves they match, so
    // the row widgets and the scroll position survive; a different list gets new rows and starts
    // at the top.
    if (labels != m_labels) {
        for (QWidget *row : m_rowWidgets)
            delete row;
        m_rowWidgets.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QWidget *row = buildRow(entries[i], int(i));
            // Index i places the row before the trailing stretch, which is never removed.
            m_rowLayout->insertWidget(int(i), row);
            m_rowWidgets.push_back(row);
        }
        m_labels = labels;
        m_scroll->verticalScrollBar()->setValue(0);
    }
    setFixedSize(sizeFor(entries.size()));
    m_highlighted = highlighted;
    // Runs even when the rows were kept, as the highlight may have moved or the rows may be new
    // and uncoloured.
    paintHighlight();
}

QWidget *SuggestionList::buildRow(const CompletionEntry &entry, int index)
{
    // The index is fixed when the row is built, while the callback is looked up at the time of the
    // event, so it can be assigned after the rows exist.
    auto *row = new SuggestionRow([this, index] { if (onPointed) onPointed(index); },
                                  [this, index] { if (onClicked) onClicked(index); }, m_rows);
    row->setObjectName(QStringLiteral("suggestionRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(kRowPaddingPx, 0, kRowPaddingPx, 0);
    line->setSpacing(6);
    auto *label = new QLabel(row);
    label->setObjectName(QStringLiteral("suggestionLabel"));
    label->setFont(sizedFont(label->font(), kLabelPx));
    // The label is cut at kWidthPx - 64 (3 × 8 for padding and 40 more), whether or not an alias
    // follows.
    label->setText(label->fontMetrics().elidedText(entry.label(), Qt::ElideRight, kWidthPx - 3 * kRowPaddingPx - 40));
    line->addWidget(label, 1);
    // Null when the entry has no directive, and a directive need not have an alias, so both are
    // tested.
    const ChordProDirectiveInfo *directive = entry.directive();
    if (directive && directive->alias) {
        auto *alias = new QLabel(*directive->alias, row);
        alias->setFont(sizedFont(alias->font(), kAliasPx));
        alias->setStyleSheet(QStringLiteral("color: %1;").arg(m_theme.scheme.onSurfaceVariant.name()));
        line->addWidget(alias);
    }
    ShortcutTooltip::attach(row, entry.acceptDescription(), QStringLiteral("Tab"));
    // paintHighlight has only the widgets and not the entries, so the kind travels with the row as
    // an int.
    row->setProperty("kind", int(entry.kind()));
    return row;
}

void SuggestionList::paintHighlight()
{
    const QColor tint = blend(m_theme.scheme.primary, kHighlightTint, m_theme.popupMenuBackground);
    // Goes through every row so that the one highlighted before loses its colours. An index
    // outside the list, such as -1, leaves all rows plain.
    for (std::size_t i = 0; i < m_rowWidgets.size(); ++i) {
        QWidget *row = m_rowWidgets[i];
        const bool on = int(i) == m_highlighted;
        const auto kind = CompletionKind(row->property("kind").toInt());
        // The tint is put in every row's palette but shows only where the background is filled.
        row->setAutoFillBackground(on);
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window, tint);
        row->setPalette(palette);
        auto *label = row->findChild<QLabel *>(QStringLiteral("suggestionLabel"));
        // An empty style sheet returns the label to its inherited colour.
        label->setStyleSheet(on ? QStringLiteral("color: %1;").arg(accentOf(m_theme, kind).name()) : QString());
    }
}

void SuggestionList::revealHighlighted()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Needs the viewport height and bar maximum of a finished layout; called right after new rows
    // are added, it would work with the old range.
    const double offset = revealListRowOffset(m_highlighted, bar->value(), m_scroll->viewport()->height(), bar->maximum());
    bar->setValue(int(offset));
}

int SuggestionList::scrollOffset() const
{
    return m_scroll->verticalScrollBar()->value();
}

CompletionHelpBox::CompletionHelpBox(AppTheme theme, ChordProReferenceLinks links, QWidget *parent)
    : QFrame(parent), m_theme(std::move(theme)), m_links(std::move(links))
{
    setObjectName(QStringLiteral("completionCard"));
    setStyleSheet(cardStyle(m_theme));
    setFocusPolicy(Qt::NoFocus);
    // With the width fixed, the wrapped lines decide the height, which the owner asks for through
    // heightForWidth.
    setFixedWidth(kWidthPx);
    addShadow(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kHelpPaddingPx, 8, kHelpPaddingPx, 8);
    column->setSpacing(4);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("helpHeading"));
    // Plain text shows angle brackets in an entry as typed instead of reading them as rich text;
    // only the link label below is rich.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(sizedFont(m_heading->font(), kLabelPx, QFont::Bold));
    m_lines = new QLabel(this);
    m_lines->setObjectName(QStringLiteral("helpLines"));
    m_lines->setTextFormat(Qt::PlainText);
    m_lines->setWordWrap(true);
    m_lines->setFont(sizedFont(m_lines->font(), kHelpTextPx));
    m_footer = new QLabel(QStringLiteral("Esc to dismiss"), this);
    m_footer->setFont(sizedFont(m_footer->font(), kFooterPx));
    m_footer->setStyleSheet(QStringLiteral("color: %1;").arg(m_theme.scheme.onSurfaceVariant.name()));
    m_link = new QLabel(this);
    m_link->setObjectName(QStringLiteral("helpLink"));
    m_link->setFocusPolicy(Qt::NoFocus);
    m_link->setTextFormat(Qt::RichText);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_link->setFont(sizedFont(m_link->font(), kFooterPx + 1));
    // The activated link's string is ignored in favour of m_linkUrl, which setSubject keeps in
    // step with the label.
    connect(m_link, &QLabel::linkActivated, this, [this] {
        if (onOpenLink)
            onOpenLink(m_linkUrl);
    });
    column->addWidget(m_heading);
    column->addWidget(m_lines);
    column->addWidget(m_link);
    column->addWidget(m_footer);
}

void CompletionHelpBox::setSubject(const CompletionEntry &entry, bool alone)
{
    const CompletionHelp help = completionHelpOf(entry);
    m_heading->setText(help.heading);
    m_heading->setStyleSheet(QStringLiteral("color: %1;").arg(accentOf(m_theme, entry.kind()).name()));
    m_lines->setText(help.lines.join(u'\n'));
    // Every kind other than Chord leads to the directives page.
    m_linkUrl = entry.kind() == CompletionKind::Chord ? m_links.chords : m_links.directives;
    // Address and host are escaped because they go into rich text, where an ampersand or quote
    // could break the markup. The host alone serves as the caption, and the tooltip gives the
    // whole address.
    m_link->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2;\">%3 ↗</a>")
                        .arg(m_linkUrl.toString().toHtmlEscaped(), m_theme.accents.link.name(), m_linkUrl.host().toHtmlEscaped()));
    m_link->setToolTip(m_linkUrl.toString());
    // Beside an open list this hint would repeat the list's own footer, so it shows only when the
    // help stands alone.
    m_footer->setVisible(alone);
    adjustSize();
}
