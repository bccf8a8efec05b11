/*
 * Builds the two small buttons of a tile, both kept out of the focus chain so that using them
 * leaves the keyboard focus in place. One reuses IconButton's painting and runs a callback on
 * click. The other paints its own dots and, on click or through openMenu, fills a fresh menu;
 * mountedWithKey finds it by key so that other code can open it.
 */
#include "shell/widgets/library_tile_buttons.h"

#include "shell/keyboard/shortcut_tooltip.h"

#include <QMenu>
#include <QPainter>

namespace {
constexpr IconButtonStyle kTileIconButtonStyle{24, 15, 4};
constexpr QSize kTileButtonBox{24, 22};
constexpr qreal kMenuDotRadiusPx = 1.5;
} // namespace

LibraryTileIconButton::LibraryTileIconButton(Args args, QWidget *parent) : IconButton(args.icon, kTileIconButtonStyle, parent)
{
    // The base constructor fixed the size at 24 x 24; lowering the minimum lets a layout shrink
    // the height to 22.
    setMinimumSize(kTileButtonBox);
    setIconColor(args.color);
    setFocusPolicy(Qt::NoFocus);
    ShortcutTooltip::attach(this, args.tooltip, args.keys);
    if (args.onPressed)
        connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(args.onPressed)] { onPressed(); });
}

LibraryTileMenuButton::LibraryTileMenuButton(Args args, QWidget *parent) : QAbstractButton(parent), m_args(std::move(args))
{
    setFixedSize(kTileButtonBox);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    ShortcutTooltip::attach(this, m_args.tooltip);
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
}

QMenu *LibraryTileMenuButton::openMenu()
{
    auto *menu = new QMenu(this);
    // The menu frees itself on closing, so the next opening builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_args.itemBuilder)
        m_args.itemBuilder(*menu);
    // popup() returns at once, so the caller gets the menu while it is open.
    menu->popup(mapToGlobal(QPoint(0, height())));
    return menu;
}

LibraryTileMenuButton *LibraryTileMenuButton::mountedWithKey(const QWidget *root, const QString &menuKey)
{
    if (!root || menuKey.isEmpty())
        return nullptr;
    for (LibraryTileMenuButton *button : root->findChildren<LibraryTileMenuButton *>()) {
        // A hidden button with the same key is passed over.
        if (button->menuKey() == menuKey && button->isVisible())
            return button;
    }
    return nullptr;
}

void LibraryTileMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    // Three dots, one above the other, in the 15 px icon box.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::WindowText));
    const QPointF centre = QRectF(rect()).center();
    // In a 24 x 22 button the centre is (12, 11), so the dots sit at heights 6, 11 and 16.
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(centre + QPointF(0, i * 5.0), kMenuDotRadiusPx, kMenuDotRadiusPx);
}
