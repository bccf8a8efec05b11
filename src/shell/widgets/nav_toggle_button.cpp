/*
 * Chooses an icon colour from the on/off state and passes it to IconButton. Construction,
 * setActive and a palette change all end in applyColour, so the glyph and a view in its place stay
 * in step.
 */
#include "shell/widgets/nav_toggle_button.h"

#include "shell/keyboard/shortcut_tooltip.h"

#include <QEvent>

NavToggleButton::NavToggleButton(Config config, QWidget *parent)
    : IconButton(config.icon, kTopNavIconButtonStyle, parent), m_active(config.active), m_activeColor(config.activeColor),
      m_inactiveColor(config.inactiveColor)
{
    // The view has to be in place before applyColour runs, or it would miss its first tint.
    if (config.iconView)
        setIconView(config.iconView);
    setBadgeCount(config.badgeCount);
    ShortcutTooltip::attach(this, config.tooltip, config.keys);
    applyColour();
}

void NavToggleButton::setActive(bool active)
{
    m_active = active;
    applyColour();
}

void NavToggleButton::applyColour()
{
    // An empty inactive colour makes iconColor() fall back to the palette's text colour.
    setIconColor(m_active ? std::optional<QColor>(m_activeColor.value_or(palette().color(QPalette::Highlight))) : m_inactiveColor);
    // A view drawn in place of the glyph takes the same colour as its neighbours' glyphs.
    if (QWidget *view = iconView()) {
        QPalette tinted = view->palette();
        tinted.setColor(QPalette::WindowText, iconColor());
        view->setPalette(tinted);
    }
}

void NavToggleButton::changeEvent(QEvent *event)
{
    IconButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColour(); // the new theme's primary colour
}
