/*
 * Arranges an icon above a short label and reports a left click to the overlay through a callback.
 * The base class paints the wash and reports hovering, and calls back here to recolour the icon
 * when the highlight changes.
 */
#include "shell/menu_widgets/menu_footer_cell.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/lucide_icon.h"
#include "shell/widgets/sized_font.h"
#include "shell/widgets/widget_tap.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kIconPx = 22;
constexpr qreal kTextFontPx = 11.5;
constexpr int kFooterWashInsetYPx = 2;

} // namespace

MenuFooterCell::MenuFooterCell(const GlobalMenuItem &item, std::function<void()> hovered, std::function<void()> clicked,
                               QWidget *parent)
    : MenuHighlightCell(std::move(hovered), kFooterWashInsetYPx, parent), m_clicked(std::move(clicked)),
      m_icon(new LucideIcon(item.icon.value_or(LucideGlyph::chevronRight), kIconPx, this)),
      m_text(new ElidedLabel(item.footerText(), this))
{
    setObjectName(item.key);
    setCursor(Qt::PointingHandCursor);
    // The label's width is ignored, so the strip's equal stretch factors give the cells equal
    // widths and a long text can't widen its own.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_text->setFont(sizedFont(font(), kTextFontPx, QFont::Medium));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 8, 4, 6);
    column->setSpacing(4);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_text);
    ShortcutTooltip::attach(this, item.label, item.keysLabel.value_or(QString()));
}

void MenuFooterCell::highlightChanged()
{
    m_icon->setColor(isHighlighted() ? std::optional<QColor>(palette().color(QPalette::Link)) : std::nullopt);
}

void MenuFooterCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the cell doesn't count, so the user can cancel a press by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_clicked)
        runTap(*event, m_clicked);
}
