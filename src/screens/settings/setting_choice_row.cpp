/*
 * Shows a label with its choices and rearranges the same widgets between several forms as the
 * window's width changes. Resizes and state changes lead to one delayed pass, afterLayout, which
 * measures the laid-out pills, switches between wrapped lines and a strip when needed, and reports
 * the pills per line. place is the one routine that moves widgets between layouts, and it asks for
 * another measuring pass when done. Selection and highlight come in through setState; clicks go
 * out through the options' callback with the pill's index.
 */
#include "screens/settings/setting_choice_row.h"

#include "common/async/after_frame.h"
#include "screen_models/settings/settings_dialog_model.h"
#include "screens/settings/balanced_wrap.h"
#include "screens/settings/setting_label_block.h"
#include "shell/layouts/flow_row_layout.h"
#include "shell/widgets/choice_pill.h"
#include "shell/widgets/focus_ring.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kBelowLabelGapPx = 8;
constexpr int kBesideLabelGapPx = 12;
constexpr int kChoicePillSpacingPx = 4;
constexpr int kChildSpacingPx = 8;
constexpr int kChildLineSpacingPx = 6;
constexpr qreal kRowRingRadiusPx = 8;
const QMargins kRowRingPadding(8, 4, 8, 4);
constexpr qreal kPillRingRadiusPx = 10;
const QMargins kPillRingPadding(2, 2, 2, 2);
constexpr std::chrono::milliseconds kRevealScroll{150};

} // namespace

SettingChoiceRow::SettingChoiceRow(Options options, Clock &clock, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_content(new QWidget), m_form(Form::wrapped),
      m_scroll(clock, kRevealScroll, QEasingCurve::OutCubic, [this](qreal t) {
          // Moves in a straight line between the two stored ends: from 40 to 100, a t of 0.5 puts
          // the bar at 70.
          m_strip->horizontalScrollBar()->setValue(qRound(m_scrollFrom + (m_scrollTo - m_scrollFrom) * t));
      })
{
    m_ring = new FocusRing(m_content, kRowRingRadiusPx, kRowRingPadding, clock, this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_ring);

    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kBelowLabelGapPx);
    m_labelBlock = settingLabelBlock(m_options.label, m_options.description, m_content);
    m_items = new QWidget(m_content);
    // Both this box and the strip's viewport are watched because their widths can change later
    // than the row's own resize.
    m_items->installEventFilter(this);

    m_strip = new QScrollArea(m_content);
    m_strip->setObjectName(QStringLiteral("settingChoiceStrip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(true);
    m_strip->viewport()->setAutoFillBackground(false);
    m_strip->viewport()->installEventFilter(this);
    m_stripRow = new QWidget;
    m_stripRow->setAutoFillBackground(false);
    auto *stripLine = new QHBoxLayout(m_stripRow);
    stripLine->setContentsMargins(0, 0, 0, 0);
    stripLine->setSpacing(kChoicePillSpacingPx);
    m_strip->setWidget(m_stripRow);
    m_strip->hide();

    for (int index = 0; index < m_options.options.size(); ++index) {
        auto *pill = new ChoicePill(
            m_options.options[index], false, [this, index] { m_options.onSelected(index); }, choicePillTooltipSuffix(index));
        pill->setFocusPolicy(Qt::NoFocus);
        if (static_cast<std::size_t>(index) < m_options.optionFonts.size())
            pill->setFont(m_options.optionFonts[static_cast<std::size_t>(index)]);
        m_pills.push_back(pill);
        m_pillRings.push_back(new FocusRing(pill, kPillRingRadiusPx, kPillRingPadding, clock, m_items));
    }
    // Both kinds of content end up in one list, so place can move them without knowing whether
    // they are rings or given views.
    m_itemWidgets = m_options.children;
    for (FocusRing *ring : m_pillRings)
        m_itemWidgets.push_back(ring);
    // The form must be known before place runs, and place needs every item widget to exist, so
    // these two steps come last.
    m_form = formForWindow();
    place(m_form);
}

bool SettingChoiceRow::isFocused() const
{
    return m_ring->isFocused();
}

void SettingChoiceRow::setState(const State &state)
{
    // Both comparisons need the previous state and so must run before m_state is overwritten.
    const bool reportAgain = (state.reportLines && !m_state.reportLines) || state.focusToken != m_state.focusToken;
    const bool currentMoved = state.highlightedIndex != m_state.highlightedIndex || state.selectedIndex != m_state.selectedIndex;
    m_state = state;
    m_ring->setFocused(state.focused);
    for (std::size_t index = 0; index < m_pills.size(); ++index) {
        const int option = static_cast<int>(index);
        m_pills[index]->setSelected(option == state.selectedIndex);
        m_pillRings[index]->setFocused(state.focused && state.highlightedIndex == option);
    }
    if (reportAgain) {
        // Forgetting the last report lets equal counts through again in reportLines. The report
        // itself waits for a layout pass, as the pills may not be in position yet.
        m_lastReported.reset();
        scheduleAfterLayout();
    }
    if (currentMoved && m_form == Form::strip)
        scrollCurrentIntoView();
}

// Picks the form from the width of the window, not of the row. While the row is being built,
// window() is only its topmost ancestor so far, so that answer is provisional and resizeEvent asks
// again. Given views win over any width, and m_stripState decides between the two narrow forms.
SettingChoiceRow::Form SettingChoiceRow::formForWindow() const
{
    if (!m_options.children.empty())
        return Form::children;
    if (window()->width() >= m_options.wideMinWidth)
        return m_options.options.size() > kMostOptionsBeside ? Form::stacked : Form::beside;
    return m_stripState.isStrip() ? Form::strip : Form::wrapped;
}

void SettingChoiceRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool SettingChoiceRow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_items || watched == m_strip->viewport()) && event->type() == QEvent::Resize)
        scheduleAfterLayout();
    // The strip scrolls sideways under an ordinary wheel too.
    if (watched == m_strip->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar *bar = m_strip->horizontalScrollBar();
        // A usual wheel notch of 120 moves the strip by 60 pixels. A sideways delta is preferred
        // when there is one, and the minus sign makes a positive delta scroll towards the start.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 2);
        // Handled here, so the scroll area does not process the same wheel event too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingChoiceRow::arrange()
{
    const Form form = formForWindow();
    if (form != m_form)
        place(form);
    scheduleAfterLayout();
}

// Rebuilds the row for a form: it takes the old lines apart, gives m_items a fresh layout, puts
// the label and the box or strip into the column and then moves the item widgets over. Only
// layouts and layout items are deleted; the widgets are reused, so their state survives.
void SettingChoiceRow::place(Form form)
{
    m_form = form;
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item; // nested lines and widget items only: the widgets stay
    // A widget accepts a new layout only once its old one is gone, so this must come before
    // setLayout.
    delete m_items->layout();
    QLayout *wrap = nullptr;
    if (form == Form::children) {
        wrap = new BalancedWrap(kChildSpacingPx, kChildLineSpacingPx);
    } else {
        auto *flow = new FlowRowLayout(kChoicePillSpacingPx, kChoicePillSpacingPx);
        flow->setLineAlignment(form == Form::beside ? Qt::AlignRight : Qt::AlignLeft);
        wrap = flow;
    }
    m_items->setLayout(wrap);
    if (form == Form::beside) {
        auto *line = new QHBoxLayout;
        line->setSpacing(kBesideLabelGapPx);
        line->addWidget(m_labelBlock, 1);
        line->addWidget(m_items, 0, Qt::AlignVCenter);
        m_column->addLayout(line);
    } else {
        m_column->addWidget(m_labelBlock);
        m_column->addWidget(form == Form::strip ? static_cast<QWidget *>(m_strip) : m_items);
    }
    auto *stripLine = static_cast<QHBoxLayout *>(m_stripRow->layout());
    for (QWidget *item : m_itemWidgets) {
        if (form == Form::strip)
            stripLine->addWidget(item);
        else
            wrap->addWidget(item);
        // Adding an item to the other box's layout changes its parent, which hides it, so it has
        // to be shown again.
        item->show();
    }
    if (form == Form::strip) {
        // Keeps the pills together at the left when the strip is wider than they need.
        stripLine->addStretch(1);
        m_strip->setFixedHeight(m_stripRow->sizeHint().height());
    } else {
        // Clears what the strip line still holds, above all its stretch, so stretches do not pile
        // up each time the row becomes a strip.
        while (stripLine->count() > 0)
            delete stripLine->takeAt(0);
    }
    m_items->setVisible(form != Form::strip);
    m_strip->setVisible(form == Form::strip);
    scheduleAfterLayout();
}

// Merges requests made within a frame into one pass.
void SettingChoiceRow::scheduleAfterLayout()
{
    if (m_afterLayoutPending)
        return;
    m_afterLayoutPending = true;
    runAfterFrame(this, [this] {
        // Cleared before the pass runs, because afterLayout can call place, which schedules the
        // next pass; with the flag still set that request would be dropped.
        m_afterLayoutPending = false;
        afterLayout();
    });
}

// Hands the rings' y positions over in option order. They are relative to the box holding the
// rings and mean something only after its layout has run.
std::vector<int> SettingChoiceRow::lineCounts() const
{
    std::vector<double> tops;
    for (const FocusRing *ring : m_pillRings)
        tops.push_back(ring->y());
    return pillLineCounts(tops);
}

void SettingChoiceRow::afterLayout()
{
    if (m_pills.empty())
        return;
    // Pending layout work is carried out now so that the positions and widths read below are
    // current.
    layout()->activate();
    m_column->activate();
    switch (m_form) {
    case Form::children:
    case Form::beside: return;
    case Form::stacked: reportLines(lineCounts()); return;
    case Form::wrapped: {
        const std::vector<int> counts = lineCounts();
        if (m_stripState.afterWrappedLayout(static_cast<int>(counts.size()), m_items->width())) {
            // No report on a change of form: place has scheduled a pass that will measure the new
            // arrangement. The same holds for the way back to wrapped lines.
            place(Form::strip);
            return;
        }
        reportLines(counts);
        return;
    }
    case Form::strip: {
        const double viewport = m_strip->viewport()->width();
        if (m_stripState.afterStripLayout(viewport, m_stripRow->sizeHint().width())) {
            place(Form::wrapped);
            return;
        }
        // A strip is a single line, so seven pills are reported as one count of 7.
        reportLines({static_cast<int>(m_pills.size())});
        scrollCurrentIntoView();
        return;
    }
    }
}

void SettingChoiceRow::reportLines(const std::vector<int> &counts)
{
    if (!m_state.reportLines || !m_options.onLineCounts || m_lastReported == counts)
        return;
    // Stored before the callback runs, so a call that leads back here with the same counts ends at
    // the check above.
    m_lastReported = counts;
    m_options.onLineCounts(counts);
}

void SettingChoiceRow::scrollCurrentIntoView()
{
    // The highlighted option takes precedence over the selected one. The default of -1 means
    // nothing is selected, and then nothing scrolls.
    const int index = m_state.highlightedIndex.value_or(m_state.selectedIndex);
    if (index < 0 || index >= static_cast<int>(m_pillRings.size()))
        return;
    const QWidget *ring = m_pillRings[static_cast<std::size_t>(index)];
    QScrollBar *bar = m_strip->horizontalScrollBar();
    const double target = stripScrollToReveal(bar->value(), m_strip->viewport()->width(), bar->maximum(), ring->x(), ring->x() + ring->width());
    if (qRound(target) == bar->value())
        return;
    // Starting from the bar's present position lets a new target take over in the middle of a
    // running scroll without a jump.
    m_scrollFrom = bar->value();
    m_scrollTo = target;
    m_scroll.start();
}
