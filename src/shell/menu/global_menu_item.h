#pragma once

#include "shell/keyboard/key_combination.h"
#include "shell/menu/menu_section.h"
#include "shell/widgets/lucide_glyph.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The stepper form of a menu row: minus, value and plus, with keys that act while the menu is open.
struct MenuStepperConfig {
    std::function<QString()> valueText;
    qreal valueWidth = 34;
    std::function<void()> onDecrement;
    std::function<void()> onIncrement;
    QString decrementLabel; // "Transpose down"
    QString incrementLabel;
    QString decrementKeysLabel; // "Shift -"
    QString incrementKeysLabel;
    std::vector<KeyCombination> decrementActivators;
    std::vector<KeyCombination> incrementActivators;
    std::function<QWidget *(QWidget *parent)> leading; // a view before the stepper, or none
};

// One menu row, or one footer cell when its section is app.
struct GlobalMenuItem {
    QString label;                      // the row's label; the footer cell's tooltip
    QString key;                        // a footer cell's identity; empty for rows
    std::optional<QString> shortLabel;  // the footer cell's text; none = label
    std::vector<KeyCombination> activators;
    std::optional<LucideGlyph> icon;    // none = a right-pointing chevron
    std::function<QWidget *(int size, const QColor &color, QWidget *parent)> iconBuilder; // replaces icon in a row
    std::optional<QString> keysLabel;
    bool keysInLabel = false;
    std::function<void()> onInvoke;
    std::optional<int> badgeCount;
    std::optional<MenuSection> section;
    std::optional<MenuStepperConfig> stepper;

    // The label, followed by " (", the keys label and ")" when keysInLabel is set.
    QString labelWithKeys() const { return withKeys(label); }
    // The footer cell's text: the short label (or label), with the keys as above.
    QString footerText() const { return withKeys(shortLabel.value_or(label)); }
    bool isFooter() const { return section == MenuSection::app; }

private:
    QString withKeys(const QString &text) const
    {
        return keysInLabel && keysLabel ? text + QStringLiteral(" (") + *keysLabel + QStringLiteral(")") : text;
    }
};
