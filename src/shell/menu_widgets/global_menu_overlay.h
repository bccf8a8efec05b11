#pragma once

#include "common/observable/subscription.h"
#include "shell/menu/open_menu_model.h"
#include "shell/widgets/clock_animation.h"

#include <QWidget>
#include <memory>
#include <vector>

class Clock;
class GlobalMenuController;
class MenuFooterCell;
class MenuRow;
class QKeyEvent;
class QScrollArea;
class QVBoxLayout;

// The open global menu: a dim backdrop over the window and a panel at the top centre with the
// bound screen's name and menu keys, the pinned controls, the rows (scrolling, with dividers
// between sections) and the footer strip. Its item lists are taken once, when it is made.
class GlobalMenuOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRevealDuration{110};
    static constexpr int kRevealSlidePx = 10;
    static constexpr std::chrono::milliseconds kHighlightScrollDuration{120};

    GlobalMenuOverlay(GlobalMenuController &controller, Clock &clock, QWidget *parent);
    ~GlobalMenuOverlay() override;

    // Every key-down and key-repeat while the menu is open comes here.
    void handleKey(const QKeyEvent &event);

    const OpenMenuModel &model() const { return m_model; }
    QWidget *panel() const { return m_panel; }
    QScrollArea *rowsArea() const { return m_rowsArea; }
    const std::vector<MenuRow *> &rowViews() const { return m_rows; }
    const std::vector<MenuFooterCell *> &footerCells() const { return m_footerCells; }
    QWidget *pinnedStrip() const { return m_pinnedStrip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    void buildRows(QVBoxLayout *column);
    void buildFooter(QVBoxLayout *column);
    void act(const MenuKeyOutcome &outcome);
    void choose(int item);
    void step(int item, bool up);
    void hover(int position);
    void showHighlight();
    void scrollToHighlight();
    void refreshPinned();
    void placePanel();

    GlobalMenuController &m_controller;
    Clock &m_clock;
    OpenMenuModel m_model;
    QWidget *m_panel;
    QWidget *m_pinnedStrip = nullptr;
    QWidget *m_pinnedView = nullptr;
    QScrollArea *m_rowsArea = nullptr;
    std::vector<MenuRow *> m_rows;
    std::vector<MenuFooterCell *> m_footerCells;
    qreal m_reveal = 0;
    ClockAnimation m_revealAnimation;
    int m_scrollFrom = 0;
    int m_scrollTo = 0;
    ClockAnimation m_scrollAnimation;
    Subscription m_revision;
};
