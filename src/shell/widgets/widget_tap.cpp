/*
 * Takes the event even when the tap is empty, then calls any tap given.
 */
#include "shell/widgets/widget_tap.h"

#include <QMouseEvent>

void runTap(QMouseEvent &event, std::function<void()> tap)
{
    event.accept();
    if (tap)
        tap();
}
