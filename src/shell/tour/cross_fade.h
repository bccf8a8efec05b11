#pragma once

#include "common/clock.h"

#include <chrono>

class QWidget;

// Leaves a picture of the widget where it is, fading out over the duration on the clock, then
// gone; what is drawn beneath it meanwhile shows through more and more: a cross-fade. The picture
// takes no pointer input. The caller raises it over what replaces the widget.
QWidget *fadeOutPicture(QWidget *widget, Clock &clock, std::chrono::milliseconds duration);
