/*
 * Remembers the button last reached by Tab and clicks it on an activation key. Two hooks work
 * together: an event filter on the application follows focus changes, and a handler in the
 * AppKeyFilter takes the keys.
 */
#include "shell/keyboard/focused_button_keys.h"

#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/key_combination.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

bool isButtonActivationKey(const KeyPress &press)
{
    const KeyCombination &c = press.combination;
    const bool activation = c.key == Qt::Key_Return || c.key == Qt::Key_Enter || c.key == Qt::Key_Space;
    return activation && !c.control && !c.shift && !c.alt && !c.meta;
}

FocusedButtonKeys::FocusedButtonKeys(AppKeyFilter &filter, QObject *parent)
    : QObject(parent), m_handler(filter.addHandler([this](const QKeyEvent &event) { return onKey(event); }))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FocusedButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Tabbing to something that is not a button clears the memory, as the cast gives null.
        // Focus gained for another reason leaves it alone.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            m_reachedByTab = qobject_cast<QAbstractButton *>(watched);
    }
    return QObject::eventFilter(watched, event);
}

bool FocusedButtonKeys::onKey(const QKeyEvent &event) const
{
    if (event.type() != QEvent::KeyPress)
        return false;
    QAbstractButton *button = m_reachedByTab.data();
    const KeyPress press = KeyPress::fromEvent(event);
    // The pointer turns null when the button is deleted; a disabled or hidden button lets the key
    // travel on.
    if (button == nullptr || QApplication::focusWidget() != button || !button->isEnabled() || !button->isVisible()
        || !isButtonActivationKey(press))
        return false;
    // A repeat is consumed without a click, so it cannot reach another handler. The click may
    // delete the button, and nothing after it touches the button.
    if (!press.isRepeat)
        button->click();
    return true;
}
