#pragma once

#include "menu/global_menu_item.h"

#include <QWidget>
#include <functional>

class ElidedLabel;
class LucideIcon;

// One cell of the open menu's footer strip: the item's icon above its short label, centred; its
// tooltip is the item's label with its keys as caps.
class MenuFooterCell final : public QWidget {
    Q_OBJECT
public:
    MenuFooterCell(const GlobalMenuItem &item, std::function<void()> hovered, std::function<void()> clicked,
                   QWidget *parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    ElidedLabel *text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_hovered;
    std::function<void()> m_clicked;
    bool m_highlighted = false;
    LucideIcon *m_icon;
    ElidedLabel *m_text;
};
