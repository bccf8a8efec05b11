/*
 * Paints a count pill over an icon's top right corner, either straight through a given painter or
 * from a widget laid over the icon. The widget watches the icon's moves and resizes, copies its
 * geometry with extra room above and to the right, and calls the same paint function with the icon
 * box shifted down by that room. The icon has to outlive the badge's painting, which reads its
 * size.
 */
#include "shell/widgets/count_badge.h"

#include "shell/widgets/sized_font.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr qreal kBadgeHeightPx = 16;
constexpr int kOverhangPx = 12; // room beyond the icon box for the pill

} // namespace

void paintCountBadge(QPainter &painter, const QRectF &iconBox, const QRectF &bounds, int count, const QPalette &palette)
{
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = sizedFont(painter.font(), 10, QFont::Bold);
    painter.setFont(font);
    const qreal width = std::max(kBadgeHeightPx, QFontMetricsF(font).horizontalAdvance(text) + 8);
    // Leaves 0.4 of the pill's width beyond the icon: 16 wide on a 20 px icon, it spans 10.4 to
    // 26.4.
    QRectF badge(iconBox.right() - width * 0.6, iconBox.top() - kBadgeHeightPx * 0.3, width, kBadgeHeightPx);
    badge.moveRight(std::min(badge.right(), bounds.right()));
    badge.moveTop(std::max(badge.top(), bounds.top()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::BrightText));
    painter.drawRoundedRect(badge, kBadgeHeightPx / 2, kBadgeHeightPx / 2);
    painter.setPen(QColor(Qt::white));
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.restore();
}

CountBadge::CountBadge(int count, QWidget *icon) : QWidget(icon->parentWidget()), m_count(count), m_icon(icon)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->installEventFilter(this);
    place();
    raise();
    // A child added to a parent that is already visible stays hidden until it is shown.
    show();
}

void CountBadge::place()
{
    setGeometry(m_icon->geometry().adjusted(0, -kOverhangPx, kOverhangPx, 0));
}

bool CountBadge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_icon && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    // The icon still has to handle these events itself.
    return false;
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCountBadge(painter, QRectF(0, kOverhangPx, m_icon->width(), m_icon->height()), rect(), m_count, palette());
}
