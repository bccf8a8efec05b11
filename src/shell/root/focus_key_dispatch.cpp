/*
 * Connects the app-wide key filter to the keyboard dispatcher. The dispatcher's result goes back
 * to the filter; events other than key presses are declined.
 */
#include "shell/root/focus_key_dispatch.h"

#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/key_dispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

Subscription installFocusKeyDispatch(AppKeyFilter &filter, QWidget *root)
{
    // The QPointer turns null when root is destroyed, so the handler then declines keys that have
    // no focused widget.
    return filter.addLastHandler([root = QPointer<QWidget>(root)](const QKeyEvent &event) {
        if (event.type() != QEvent::KeyPress)
            return false;
        QWidget *from = QApplication::focusWidget();
        if (from == nullptr)
            from = root;
        return from != nullptr && KeyDispatcher::dispatch(from, KeyPress::fromEvent(event));
    });
}
