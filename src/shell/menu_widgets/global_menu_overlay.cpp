/*
 * Builds the open menu's widgets once from the controller's items, then keeps them in step with
 * keys and pointer. Keys go to the model, whose outcome act() carries out; rows and footer cells
 * call hover(), choose() and step() directly. Both routes share one highlight position held by the
 * model, in which the rows come first and the footer cells continue the count. Two animations
 * drive the panel's reveal and the highlight scroll, and a subscription to the controller's pinned
 * revision rebuilds the pinned controls and refreshes the steppers.
 */
#include "shell/menu_widgets/global_menu_overlay.h"

#include "common/errors.h"
#include "common/log.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/menu/global_menu_controller.h"
#include "shell/menu/menu_panel_geometry.h"
#include "shell/menu_widgets/menu_footer_cell.h"
#include "shell/menu_widgets/menu_row.h"
#include "shell/widgets/sized_font.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kPanelPaddingPx = 6;
constexpr qreal kPanelRadiusPx = 14;
constexpr qreal kBackdropOpacity = 0.35;

// The panel: drawn as a raised card, and a press inside it that hits no item does nothing.
class MenuPanel final : public QFrame {
public:
    explicit MenuPanel(QWidget *parent) : QFrame(parent) { setObjectName(QStringLiteral("globalMenuPanel")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(palette().color(QPalette::Button));
        // A 1 pixel pen is centred on the path, so the half pixel inset keeps the whole outline
        // inside the widget instead of clipping its outer half.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadiusPx, kPanelRadiusPx);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

QFrame *menuDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("menuDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

} // namespace

GlobalMenuOverlay::GlobalMenuOverlay(GlobalMenuController &controller, Clock &clock, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_clock(clock), m_model(controller.buildItems()),
      m_panel(new MenuPanel(this)),
      m_revealAnimation(clock, kRevealDuration, QEasingCurve::OutCubic,
                        [this](qreal value) {
                            // m_reveal runs from 0 to 1; placePanel() turns it into the slide and
                            // the panel's opacity, and paintEvent() into the backdrop's strength.
                            m_reveal = value;
                            placePanel();
                        }),
      m_scrollAnimation(clock, kHighlightScrollDuration, QEasingCurve::OutCubic, [this](qreal value) {
          // Interpolates between the two ends that scrollToHighlight() stored: from 40 to 100, a
          // value of 0.5 sets the bar to 70.
          if (m_rowsArea)
              m_rowsArea->verticalScrollBar()->setValue(m_scrollFrom + qRound((m_scrollTo - m_scrollFrom) * value));
      })
{
    setObjectName(QStringLiteral("globalMenu"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(kPanelPaddingPx, kPanelPaddingPx, kPanelPaddingPx, kPanelPaddingPx);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_pinnedStrip = new QWidget(m_panel);
    m_pinnedStrip->setObjectName(QStringLiteral("menuPinnedStrip"));
    auto *pinned = new QVBoxLayout(m_pinnedStrip);
    pinned->setContentsMargins(0, 0, 0, 4);
    pinned->setSpacing(4);
    column->addWidget(m_pinnedStrip);
    // This first call comes before the rows exist: m_rows is empty and m_rowsArea is null, so
    // placePanel() counts no rows height until later calls.
    refreshPinned();

    buildRows(column);
    buildFooter(column);
    showHighlight();

    // Installed before the reveal starts, because placePanel() finds the effect on the panel to
    // fade it in and removes it once m_reveal reaches 1.
    m_panel->setGraphicsEffect(new QGraphicsOpacityEffect(m_panel));
    m_revision = m_controller.pinnedRevision().subscribe([this](const int &) { refreshPinned(); });
    m_revealAnimation.start();
}

GlobalMenuOverlay::~GlobalMenuOverlay() = default;

QWidget *GlobalMenuOverlay::buildHeader()
{
    auto *header = new QWidget(m_panel);
    header->setObjectName(QStringLiteral("menuHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 6, 6, 8);
    auto *name = new QLabel(m_controller.screenName(), header);
    name->setObjectName(QStringLiteral("menuScreenName"));
    name->setFont(sizedFont(font(), 13, QFont::DemiBold));
    name->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(name, 1);
    row->addWidget(new KeyCapsLabel(m_controller.keysLabel(), false, header));
    return header;
}

// Two numbers identify a row here. hover() takes the position i among the rows, while choose() and
// step() take the index into items(). With rows() = {0, 2}, the second row hovers as 1 but is
// chosen as 2; mixing them up would highlight or run the wrong item.
void GlobalMenuOverlay::buildRows(QVBoxLayout *column)
{
    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it and
    // the rows inside.
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("menuRows"));
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const std::vector<int> &rowItems = m_model.rows();
    for (int i = 0; i < static_cast<int>(rowItems.size()); ++i) {
        if (m_model.dividerBeforeRow(i))
            rows->addWidget(menuDivider(content));
        const int item = rowItems[i];
        MenuRow::Callbacks callbacks;
        callbacks.hovered = [this, i] { hover(i); };
        callbacks.clicked = [this, item] { choose(item); };
        callbacks.stepped = [this, item](bool up) { step(item, up); };
        auto *row = new MenuRow(m_model.items()[item], std::move(callbacks), content);
        rows->addWidget(row);
        m_rows.push_back(row);
    }
    // Takes up spare height, so a few rows stay together at the top when the area is taller than
    // they need.
    rows->addStretch(1);
    m_rowsArea = new QScrollArea(m_panel);
    m_rowsArea->setObjectName(QStringLiteral("menuRowsArea"));
    m_rowsArea->setFrameShape(QFrame::NoFrame);
    m_rowsArea->setWidgetResizable(true);
    m_rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rowsArea->setFocusPolicy(Qt::NoFocus);
    // The rows lie on the panel's own surface.
    m_rowsArea->setStyleSheet(QStringLiteral("QScrollArea, QWidget#menuRows { background: transparent; }"));
    m_rowsArea->viewport()->setAutoFillBackground(false);
    m_rowsArea->setWidget(content);
    // With no rows the area is hidden, and placePanel() then leaves it out of the panel's height.
    m_rowsArea->setVisible(!m_rows.empty());
    column->addWidget(m_rowsArea, 1);
}

void GlobalMenuOverlay::buildFooter(QVBoxLayout *column)
{
    const std::vector<int> &footer = m_model.footer();
    if (footer.empty()) {
        column->addSpacing(8);
        return;
    }
    column->addSpacing(4);
    column->addWidget(menuDivider(m_panel));
    auto *strip = new QWidget(m_panel);
    strip->setObjectName(QStringLiteral("menuFooter"));
    auto *cells = new QHBoxLayout(strip);
    cells->setContentsMargins(0, 4, 0, 0);
    cells->setSpacing(2);
    // Footer cells continue the highlight positions after the rows: with 5 rows, the second cell
    // (k = 1) is position 6. showHighlight() relies on the same numbering.
    const int rowCount = static_cast<int>(m_model.rows().size());
    for (int k = 0; k < static_cast<int>(footer.size()); ++k) {
        const int item = footer[k];
        auto *cell = new MenuFooterCell(
            m_model.items()[item], [this, position = rowCount + k] { hover(position); }, [this, item] { choose(item); },
            strip);
        cells->addWidget(cell, 1);
        m_footerCells.push_back(cell);
    }
    column->addWidget(strip);
}

void GlobalMenuOverlay::handleKey(const QKeyEvent &event)
{
    act(m_model.handleKey(MenuKey{KeyPress::fromEvent(event), event.text()}));
}

// Only a move that asks for it scrolls the list. The pointer's route through hover() doesn't
// scroll, so rows don't slide away under the pointer.
void GlobalMenuOverlay::act(const MenuKeyOutcome &outcome)
{
    using Kind = MenuKeyOutcome::Kind;
    switch (outcome.kind) {
    case Kind::close: m_controller.close(); break;
    case Kind::decrement:
    case Kind::increment: step(outcome.item, outcome.kind == Kind::increment); break;
    case Kind::moved:
        showHighlight();
        if (outcome.scrollToRow)
            scrollToHighlight();
        break;
    case Kind::choose: choose(outcome.item); break;
    case Kind::swallowed: break;
    }
}

// The action is copied out first because closing may destroy this overlay and the model that holds
// it. Nothing after close() may touch a member.
void GlobalMenuOverlay::choose(int item)
{
    // The menu goes first; the item's action may open a dialog or leave the screen.
    const std::function<void()> invoke = m_model.items()[item].onInvoke;
    m_controller.close();
    if (!invoke)
        return;
    // The call comes from a Qt event handler, which an exception must not leave, so a failing
    // action is logged and ends here.
    try {
        invoke();
    } catch (...) {
        logDebugAndStderr(QStringLiteral("Menu item failed: ") + describeException(std::current_exception()));
    }
}

// The item must have a stepper, since it is dereferenced without a check. Unlike choose(), this
// leaves the menu open so that the user can step again.
void GlobalMenuOverlay::step(int item, bool up)
{
    const MenuStepperConfig &stepper = *m_model.items()[item].stepper;
    const std::function<void()> run = up ? stepper.onIncrement : stepper.onDecrement;
    try {
        if (run)
            run();
    } catch (...) {
        logDebugAndStderr(QStringLiteral("Menu stepper failed: ") + describeException(std::current_exception()));
    }
    // Bumped even when the handler is empty or threw, so the displayed values are read again
    // whatever the handler managed to change.
    m_controller.bumpPinnedControlsRevision();
}

void GlobalMenuOverlay::hover(int position)
{
    if (position == m_model.highlight())
        return;
    m_model.setHighlight(position);
    showHighlight();
}

// Visits every cell rather than tracking the previous one; setHighlighted() returns early where
// nothing changed, so only cells whose state differs repaint.
void GlobalMenuOverlay::showHighlight()
{
    const int highlight = m_model.highlight();
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        m_rows[i]->setHighlighted(i == highlight);
    const int rowCount = static_cast<int>(m_rows.size());
    for (int k = 0; k < static_cast<int>(m_footerCells.size()); ++k)
        m_footerCells[k]->setHighlighted(rowCount + k == highlight);
}

void GlobalMenuOverlay::scrollToHighlight()
{
    const int highlight = m_model.highlight();
    // Positions past the rows belong to the footer, which lies outside the scroll area.
    if (highlight >= static_cast<int>(m_rows.size()))
        return;
    const QRect row = m_rows[highlight]->geometry();
    QScrollBar *bar = m_rowsArea->verticalScrollBar();
    const int viewport = m_rowsArea->viewport()->height();
    // Moves the least distance that shows the whole row. In a viewport 200 high with the bar at 0,
    // a row at 190 that is 38 high ends at 228, so the target is 28. QRect::bottom() is the last
    // pixel inside, hence the + 1.
    int target = bar->value();
    if (row.top() < target)
        target = row.top();
    else if (row.bottom() + 1 > target + viewport)
        target = row.bottom() + 1 - viewport;
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (target == bar->value())
        return;
    m_scrollFrom = bar->value();
    m_scrollTo = target;
    m_scrollAnimation.start();
}

void GlobalMenuOverlay::refreshPinned()
{
    // Deleting the wrapper takes the old controls and their divider with it and removes it from
    // the strip's layout. The pointer is cleared at once because the controller may return no
    // controls, and the strip is then hidden.
    delete m_pinnedView;
    m_pinnedView = nullptr;
    if (QWidget *controls = m_controller.buildPinnedControls(m_pinnedStrip)) {
        m_pinnedView = new QWidget(m_pinnedStrip);
        auto *column = new QVBoxLayout(m_pinnedView);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        controls->setParent(m_pinnedView);
        column->addWidget(controls);
        column->addWidget(menuDivider(m_pinnedView));
        m_pinnedStrip->layout()->addWidget(m_pinnedView);
    }
    m_pinnedStrip->setVisible(m_pinnedView != nullptr);
    for (MenuRow *row : m_rows)
        row->refreshStepper();
    // The new controls may be taller or shorter than the old ones, so the panel needs measuring
    // again.
    placePanel();
}

// Called for each reveal step, resize and pinned refresh. It asks isVisibleTo() the panel rather
// than isVisible(), which would be false for the rows area until the overlay itself is shown.
void GlobalMenuOverlay::placePanel()
{
    QLayout *column = m_panel->layout();
    // As tall as the content: the rows' whole height, the scroll area taking the rest of the room.
    const int rowsHeight = m_rowsArea && m_rowsArea->isVisibleTo(m_panel) ? m_rowsArea->widget()->sizeHint().height() : 0;
    // Swaps the scroll area's own size hint for the full height of its rows. If the column hints
    // 300, of which the area is 200, others is 100; with rows 500 high the panel asks for 600.
    const int others =
        column->sizeHint().height() - (m_rowsArea && m_rowsArea->isVisibleTo(m_panel) ? m_rowsArea->sizeHint().height() : 0);
    QRect target = menuPanelGeometry(size(), others + rowsHeight);
    // Starts 10 pixels above its place and slides down: 5 pixels remain at m_reveal 0.5 and none
    // at 1.
    target.translate(0, -qRound((1 - m_reveal) * kRevealSlidePx));
    m_panel->setGeometry(target);
    if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(m_panel->graphicsEffect())) {
        if (m_reveal < 1)
            opacity->setOpacity(m_reveal);
        else
            m_panel->setGraphicsEffect(nullptr); // fully shown: drawn directly again
    }
    // The backdrop's alpha depends on m_reveal too, and moving the panel alone would not repaint
    // all of it.
    update();
}

void GlobalMenuOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void GlobalMenuOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor backdrop(Qt::black);
    backdrop.setAlphaF(kBackdropOpacity * m_reveal);
    painter.fillRect(rect(), backdrop);
}

// The panel and the menu cells accept their own presses, so one arriving here hit the backdrop.
// Closing comes last, as the overlay may go with it.
void GlobalMenuOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_controller.close();
}
