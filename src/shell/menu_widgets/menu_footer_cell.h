#pragma once

#include "shell/menu/global_menu_item.h"
#include "shell/menu_widgets/menu_highlight_cell.h"

#include <functional>

class ElidedLabel;
class LucideIcon;

// One cell of the open menu's footer strip: the item's icon above its short label, centred; its
// tooltip is the item's label with its keys as caps.
class MenuFooterCell final : public MenuHighlightCell {
    Q_OBJECT
public:
    MenuFooterCell(const GlobalMenuItem &item, std::function<void()> hovered, std::function<void()> clicked,
                   QWidget *parent = nullptr);

    ElidedLabel *text() const { return m_text; }

protected:
    void highlightChanged() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_clicked;
    LucideIcon *m_icon;
    ElidedLabel *m_text;
};
