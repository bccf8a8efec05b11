/*
 * Paints a fixed-size button in layers: a faint highlight, then the glyph, then a count badge. The
 * setters store their value and ask for a repaint, and paintEvent works out colours and boxes
 * afresh from that state. A child view can stand in for the glyph; placeIconView lays it over the
 * same iconBox, again after a resize or a new style.
 */
#include "shell/widgets/icon_button.h"

#include "shell/widgets/count_badge.h"
#include "shell/widgets/lucide_icon.h"

#include <QPainter>

IconButton::IconButton(LucideGlyph glyph, IconButtonStyle style, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph), m_style(style)
{
    setFixedSize(style.size, style.size);
    // Tab reaches it; a click leaves the focus where it was, so the keys typed next still go to
    // the field or page the user was in.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // With this set, Qt repaints on enter and leave, which paintEvent needs because it reads
    // underMouse().
    setAttribute(Qt::WA_Hover);
}

void IconButton::setGlyph(LucideGlyph glyph)
{
    m_glyph = glyph;
    update();
}

void IconButton::setButtonStyle(IconButtonStyle style)
{
    m_style = style;
    setFixedSize(style.size, style.size);
    // A style that changes just iconSize leaves the widget's size alone, so no resize event would
    // move the view.
    placeIconView();
    update();
}

void IconButton::setIconView(QWidget *view)
{
    delete m_iconView;
    m_iconView = view;
    if (view) {
        view->setParent(this);
        // Clicks on the view fall through to the button beneath.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeIconView();
        // A child added to a parent already on screen stays hidden until shown.
        view->show();
    }
    update();
}

void IconButton::setIconColor(std::optional<QColor> color)
{
    m_iconColor = color;
    update();
}

QColor IconButton::iconColor() const
{
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::ButtonText);
    return m_iconColor.value_or(palette().color(QPalette::Active, QPalette::WindowText));
}

void IconButton::setBadgeCount(int count)
{
    m_badgeCount = count;
    update();
}

QRectF IconButton::iconBox() const
{
    const qreal side = m_style.iconSize;
    // A 40 icon in a 44 button starts at (2, 2); a 15 icon in a 24 button starts at 4.5.
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

void IconButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeIconView();
}

// The view fills the icon's box, or stands centred in it when it cannot grow that large.
void IconButton::placeIconView()
{
    if (m_iconView == nullptr)
        return;
    const QRect box = iconBox().toRect();
    // A view limited to 24 x 24 in the 40 box at (2, 2) is shifted by 8, to (10, 10).
    const QSize size = box.size().boundedTo(m_iconView->maximumSize());
    m_iconView->setGeometry(QRect(box.topLeft() + QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size));
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool highlighted = isEnabled() && (underMouse() || isDown() || hasFocus());
    if (highlighted) {
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), m_style.cornerRadius, m_style.cornerRadius);
    }
    if (!m_iconView)
        paintLucideGlyph(painter, m_glyph, iconBox(), iconColor());
    if (m_badgeCount >= 1)
        paintCountBadge(painter, iconBox(), rect(), m_badgeCount, palette());
}
