#include "shell/root/quit_key.h"

#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/key_combination.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

Subscription installQuitKey(AppKeyFilter &filter, QWidget &window)
{
    return filter.addHandler([window = QPointer<QWidget>(&window)](const QKeyEvent &event) {
        if (event.type() != QEvent::KeyPress || KeyPress::fromEvent(event).combination != KeyCombination::ctrl(Qt::Key_Q))
            return false;
        // After the key's delivery: the close may tear down what the key is travelling through.
        if (window)
            QTimer::singleShot(0, window, [window] { window->close(); });
        return true;
    });
}
