/*
 * Draws one clickable cell and reports the mouse to its owner through two callbacks. Entering the
 * cell only calls m_hovered; the highlight changes when setHighlighted is called, which recolours
 * the icon and schedules the repaint in which paintEvent draws the tinted background. A press is
 * merely accepted, and m_clicked runs on the release.
 */
#include "ui/menu/menu_footer_cell.h"

#include "keyboard/shortcut_tooltip.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/lucide_icon.h"
#include "ui/widgets/sized_font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kIconPx = 22;
constexpr qreal kTextFontPx = 11.5;

} // namespace

MenuFooterCell::MenuFooterCell(const GlobalMenuItem &item, std::function<void()> hovered, std::function<void()> clicked,
                               QWidget *parent)
    : QWidget(parent), m_hovered(std::move(hovered)), m_clicked(std::move(clicked)),
      m_icon(new LucideIcon(item.icon.value_or(LucideGlyph::chevronRight), kIconPx, this)),
      m_text(new ElidedLabel(item.footerText(), this))
{
    setObjectName(item.key);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Ignored makes the layout disregard the text's preferred width, so a long label cannot widen
    // its cell; m_text gets the same policy below.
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

void MenuFooterCell::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_icon->setColor(highlighted ? std::optional<QColor>(palette().color(QPalette::Link)) : std::nullopt);
    update();
}

void MenuFooterCell::paintEvent(QPaintEvent *)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Link);
    fill.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
}

void MenuFooterCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_hovered)
        m_hovered();
}

void MenuFooterCell::mousePressEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that accepted the press; QWidget's default ignores it,
    // which would pass the press on to the parent.
    event->accept();
}

void MenuFooterCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the cell, or with another button, does nothing, so a press can be dragged
    // off to cancel it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_clicked)
        m_clicked();
}
