/*
 * Covers a host widget with a barrier and fits one dialog panel on it. Depending on the layout,
 * the panel fills the layer or sits centred over a dimmed page. Layout requests from a centred
 * panel lead back to fitToHost, while presses outside the panel reach the barrier callback.
 */
#include "shell/root/modal_layer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMaxPanelWidth = 560;
constexpr int kPanelMarginPx = 24;
} // namespace

ModalLayer::ModalLayer(QWidget *panel, DialogLayout layout, QWidget *host) : QWidget(host), m_panel(panel), m_layout(layout)
{
    setObjectName(QStringLiteral("modalLayer"));
    panel->setParent(this);
    if (layout == DialogLayout::centredPanel && panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("dialogPanel"));
    // Needed because setParent hides the widget.
    panel->show();
    panel->installEventFilter(this);
    fitToHost();
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    // A panel whose content changed size is fitted again.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && m_layout == DialogLayout::centredPanel)
        fitToHost();
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::fitToHost()
{
    setGeometry(parentWidget()->rect());
    if (m_layout == DialogLayout::fullWindow) {
        m_panel->setGeometry(rect());
        return;
    }
    const QSize hint = m_panel->sizeHint().expandedTo(m_panel->minimumSize()).boundedTo(m_panel->maximumSize());
    // In a layer 1000 wide, a hint of 700 gives 560 and a hint of 200 gives 320. In one 300 wide
    // the margins win: 252.
    const int width = std::min({kMaxPanelWidth, this->width() - 2 * kPanelMarginPx, std::max(hint.width(), 320)});
    // Asked only once the width is known, since wrapped text grows taller as it narrows.
    const int wanted = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : hint.height();
    const int height = std::min(this->height() - 2 * kPanelMarginPx, wanted);
    // A layer smaller than its margins gives negative sizes, which become 0 here.
    m_panel->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, std::max(width, 0), std::max(height, 0));
}

void ModalLayer::paintEvent(QPaintEvent *)
{
    if (m_layout == DialogLayout::fullWindow)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
}

void ModalLayer::mousePressEvent(QMouseEvent *event)
{
    // The barrier keeps clicks from the page below.
    event->accept();
    if (m_onBarrierClick && !m_panel->geometry().contains(event->position().toPoint())) {
        // A copy is called, so the function stays alive even if the click closes the dialog and
        // destroys this layer.
        const auto onClick = m_onBarrierClick;
        onClick();
    }
}

bool aDialogAboveHoldsTheFocus(const QWidget &widget)
{
    // Walks from the focused widget outward to the nearest modal layer. The answer is true when
    // the given widget is not inside that layer, and false with no focus or no layer around it.
    for (const QWidget *holder = QApplication::focusWidget(); holder != nullptr; holder = holder->parentWidget()) {
        if (qobject_cast<const ModalLayer *>(holder) != nullptr)
            return !holder->isAncestorOf(&widget);
    }
    return false;
}
