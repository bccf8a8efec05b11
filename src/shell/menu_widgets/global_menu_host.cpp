/*
 * Mirrors the controller's open state as an overlay widget in the layer. Each opening makes a new
 * overlay and each closing discards it, so no widget state carries over. The key handler is
 * registered once and decides by the overlay pointer whether to take a key.
 */
#include "shell/menu_widgets/global_menu_host.h"

#include "common/async/after_frame.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/menu/global_menu_controller.h"
#include "shell/menu_widgets/global_menu_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

bool canTakeFocus(const QWidget *widget)
{
    return widget != nullptr && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

} // namespace

GlobalMenuHost::GlobalMenuHost(GlobalMenuController &controller, QWidget *layer, AppKeyFilter &keys, Clock &clock)
    : QObject(layer), m_controller(controller), m_layer(layer), m_clock(clock)
{
    auto *fill = new QVBoxLayout(layer);
    fill->setContentsMargins(0, 0, 0, 0);
    m_openState = controller.openState().subscribe([this](const bool &open) { openChanged(open); });
    m_keys = keys.addHandler([this](const QKeyEvent &event) { return onKey(event); });
}

GlobalMenuHost::~GlobalMenuHost()
{
    // The overlay is the layer's child, so it does not go with the host by itself; the pointer is
    // null if the overlay is already gone.
    delete m_overlay.data();
}

GlobalMenuOverlay *GlobalMenuHost::openMenu() const
{
    return m_overlay.data();
}

void GlobalMenuHost::openChanged(bool open)
{
    if (open) {
        // Read before the overlay exists, since the menu takes the focus later.
        m_focusBefore = QApplication::focusWidget();
        auto *overlay = new GlobalMenuOverlay(m_controller, m_clock, m_layer);
        m_layer->layout()->addWidget(overlay);
        m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        overlay->show();
        m_overlay = overlay;
        runAfterFrame(overlay, [overlay] { overlay->setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (GlobalMenuOverlay *overlay = m_overlay.data()) {
        // Cleared first, so a key arriving from here on is not sent to the closing overlay.
        m_overlay.clear();
        overlay->hide();
        overlay->deleteLater(); // a key or click of its own may be closing it
    }
    m_layer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (canTakeFocus(m_focusBefore.data()))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore.clear();
}

bool GlobalMenuHost::onKey(const QKeyEvent &event)
{
    if (!m_overlay)
        return false;
    if (event.type() != QEvent::KeyPress)
        return false; // key-up events pass on
    m_overlay->handleKey(event);
    return true;
}
