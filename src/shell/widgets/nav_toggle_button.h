#pragma once

#include "shell/widgets/icon_button.h"

#include <QColor>
#include <optional>

// A top-bar icon button that shows whether something is on: its icon is the active colour (the
// primary colour unless given) while active, else the inactive colour (the button's own unless
// given); with a count badge when asked. Its tooltip names it with its keys.
class NavToggleButton final : public IconButton {
    Q_OBJECT
public:
    struct Config {
        LucideGlyph icon = LucideGlyph::chevronRight;
        QWidget *iconView = nullptr; // drawn instead of the icon; the button takes it
        bool active = false;
        QString tooltip;
        QString keys;
        std::optional<QColor> activeColor;
        std::optional<QColor> inactiveColor;
        int badgeCount = 0;
    };

    explicit NavToggleButton(Config config, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColour();

    bool m_active;
    std::optional<QColor> m_activeColor;
    std::optional<QColor> m_inactiveColor;
};
