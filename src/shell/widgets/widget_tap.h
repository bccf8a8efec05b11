#pragma once

#include <functional>

class QMouseEvent;

// Runs a widget's tap as the last act of its own mouse handler. The tap may delete the widget (a
// list it rebuilds, a page it closes) while Qt is still delivering the event: the event is taken
// first, so Qt offers it to none of the freed widget's parents, and the tap runs from a copy, whose
// captures outlive the widget's own. The handler touches nothing of the widget after it.
void runTap(QMouseEvent &event, std::function<void()> tap);
