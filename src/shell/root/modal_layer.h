#pragma once

#include "shell/root/page_stack.h"

#include <QWidget>
#include <functional>

// A dialog inside the window: a dim barrier that takes every click over the whole window and
// the dialog's panel, centred or filling the window.
class ModalLayer : public QWidget {
    Q_OBJECT
public:
    ModalLayer(QWidget *panel, DialogLayout layout, QWidget *host);

    QWidget *panel() const { return m_panel; }
    void fitToHost();
    // What a click on the barrier does; nothing when unset.
    void setOnBarrierClick(std::function<void()> onClick) { m_onBarrierClick = std::move(onClick); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_panel;
    DialogLayout m_layout;
    std::function<void()> m_onBarrierClick;
};

// Whether the keyboard focus is in a dialog's layer that `widget` is not part of: a widget shown
// beneath an open dialog (a page rebuilt behind it) must leave the caret where the user types.
bool aDialogAboveHoldsTheFocus(const QWidget &widget);
