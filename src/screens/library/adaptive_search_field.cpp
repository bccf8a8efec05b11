/*
 * Switches a search field between a single button and a full text row, and animates its width.
 * Focus events, caught by an event filter, and text changes both lead to refresh, which works out
 * the expanded state afresh, shows the matching children and starts the animations when that state
 * flips. Each animation step fixes a new width, the resize then places the children, and painting
 * draws the box behind them while expanded. The shown width is kept apart from the target, so a
 * change of direction starts from what is on screen.
 */
#include "screens/library/adaptive_search_field.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/keyboard/text_entry_shortcut_guard.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kFieldHeightPx = 36;
constexpr int kSearchIconPx = 18;
constexpr IconButtonStyle kClearStyle{28, 16, 14};
constexpr IconButtonStyle kCollapsedStyle{AdaptiveSearchField::kCollapsedWidthPx, 24, kTopNavHighlightRadius};
} // namespace

// Members are initialised in the order the class declares them, so m_expandedRow has to stay
// declared ahead of m_edit, m_clear and m_fade, which take it as their parent.
AdaptiveSearchField::AdaptiveSearchField(Options options, Clock &clock, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_expandedRow(new QWidget(this)), m_edit(new QLineEdit(m_expandedRow)),
      m_collapsedButton(new IconButton(LucideGlyph::search, kCollapsedStyle, this)),
      m_clear(new IconButton(LucideGlyph::x, kClearStyle, m_expandedRow)), m_fade(new QGraphicsOpacityEffect(m_expandedRow)),
      m_grow(clock, kChangeDuration, QEasingCurve::OutCubic,
             [this](qreal t) {
                 // Going from 44 to 220, t = 0.5 gives 44 + 176 * 0.5 = 132. The target is read at
                 // each step, so a new expanded width counts even while the animation runs.
                 m_shownWidth = qRound(m_fromWidth + (targetWidth() - m_fromWidth) * t);
                 setFixedWidth(m_shownWidth);
                 updateGeometry();
             }),
      m_fadeIn(clock, kChangeDuration, QEasingCurve::Linear,
               [this](qreal t) {
                   m_fade->setOpacity(t);
                   // Faded in, the row draws itself: an effect left on would draw it through a
                   // pixmap, which lands beside the field when the page is rendered elsewhere.
                   m_fade->setEnabled(t < 1);
               })
{
    setObjectName(QStringLiteral("adaptiveSearchField"));
    setFixedHeight(kHeightPx);
    setFixedWidth(m_shownWidth);

    auto *row = new QHBoxLayout(m_expandedRow);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(new LucideIcon(LucideGlyph::search, kSearchIconPx, m_expandedRow), 0, Qt::AlignVCenter);
    m_edit->setObjectName(QStringLiteral("librarySearchText"));
    m_edit->setPlaceholderText(m_options.hintText);
    m_edit->setFont(sizedFont(m_edit->font(), kTextPx));
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_edit->installEventFilter(this);
    TextEntryShortcutGuard::install(m_edit, true);
    row->addWidget(m_edit, 1);
    m_clear->setFocusPolicy(Qt::NoFocus);
    ShortcutTooltip::attach(m_clear, QStringLiteral("Clear search"), QStringLiteral("Esc"));
    connect(m_clear, &IconButton::clicked, m_edit, &QLineEdit::clear);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_expandedRow->setGraphicsEffect(m_fade);

    m_collapsedButton->setFocusPolicy(Qt::NoFocus);
    ShortcutTooltip::attach(m_collapsedButton, QStringLiteral("Search"), QStringLiteral("/"));
    connect(m_collapsedButton, &IconButton::clicked, this, &AdaptiveSearchField::focusField);
    connect(m_edit, &QLineEdit::textChanged, this, &AdaptiveSearchField::refresh);

    // Settles the starting state, then ends both animations, so the field is built in its final
    // look instead of growing into it.
    refresh();
    m_grow.finish();
    m_fadeIn.finish();
}

void AdaptiveSearchField::focusField()
{
    // While collapsed the row is hidden, and a hidden widget cannot take the focus, so it is shown
    // first. The refresh below hides it again if the focus did not arrive and nothing else keeps
    // the field expanded.
    m_expandedRow->show();
    m_edit->setFocus(Qt::OtherFocusReason); // keeps the text unselected
    refresh();
}

void AdaptiveSearchField::setExpandedWidth(int width)
{
    if (width == m_options.expandedWidth)
        return;
    m_options.expandedWidth = width;
    // While collapsed the new width is merely stored; the next expansion reads it through
    // targetWidth.
    if (!m_expanded)
        return;
    // A new room from the header follows at once; only expanding and collapsing animate.
    m_grow.finish();
}

bool AdaptiveSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refresh();
    return QWidget::eventFilter(watched, event);
}

void AdaptiveSearchField::refresh()
{
    const bool expanded = m_options.alwaysExpanded || m_edit->hasFocus() || !m_edit->text().isEmpty();
    // The children are updated on each call, ahead of the early return, because text can come or
    // go while the field stays expanded by its focus.
    m_clear->setVisible(m_options.showClearButton && !m_edit->text().isEmpty());
    m_collapsedButton->setVisible(!expanded);
    m_expandedRow->setVisible(expanded);
    m_edit->setAttribute(Qt::WA_TransparentForMouseEvents, !expanded);
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Starts from the width on screen: a field that had reached 132 when it collapses shrinks from
    // 132 to 44 without a jump.
    m_fromWidth = m_shownWidth;
    m_grow.start();
    // Collapsing has no fade, since the row is already hidden at this point.
    if (expanded)
        m_fadeIn.start();
    update();
}

void AdaptiveSearchField::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void AdaptiveSearchField::placeChildren()
{
    m_collapsedButton->setGeometry(0, 0, kCollapsedWidthPx, kHeightPx);
    // The row is centred in the height, (44 - 36) / 2 = 4 from the top, and takes the current
    // width, so it stretches along with the animation.
    m_expandedRow->setGeometry(0, (kHeightPx - kFieldHeightPx) / 2, width(), kFieldHeightPx);
}

void AdaptiveSearchField::paintEvent(QPaintEvent *)
{
    if (!m_expanded)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the outline on pixel centres and inside the widget: at width 220
    // the box runs from 0.5 to 219.5.
    const QRectF box(0.5, (kHeightPx - kFieldHeightPx) / 2.0 + 0.5, width() - 1.0, kFieldHeightPx - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    painter.fillPath(shape, palette().color(QPalette::Base));
    if (m_edit->hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.6));
        painter.drawPath(shape);
    }
}
