#pragma once

#include "shell/menu/global_menu_item.h"
#include "shell/menu_widgets/menu_highlight_cell.h"

#include <functional>

class ElidedLabel;
class StepperControl;

// One row of the open menu, 38 high: its icon (accent-coloured while highlighted, with a count
// badge), its label cut with an ellipsis, and its keys as caps at the right; or, for a stepper
// row, the stepper's leading view and a compact stepper there instead of the keys.
class MenuRow final : public MenuHighlightCell {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> hovered;
        std::function<void()> clicked;      // not for stepper rows
        std::function<void(bool up)> stepped; // a stepper button was pressed
    };

    static constexpr int kHeightPx = 38;
    static constexpr int kIconPx = 26;

    MenuRow(GlobalMenuItem item, Callbacks callbacks, QWidget *parent = nullptr);

    // Shows the stepper's current value again.
    void refreshStepper();

    ElidedLabel *label() const { return m_label; }
    StepperControl *stepper() const { return m_stepper; }
    QWidget *iconView() const { return m_icon; }

protected:
    void highlightChanged() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *buildIcon();
    QColor iconColor() const;

    GlobalMenuItem m_item;
    Callbacks m_callbacks;
    QWidget *m_iconHolder;
    QWidget *m_icon = nullptr;
    ElidedLabel *m_label;
    StepperControl *m_stepper = nullptr;
};
