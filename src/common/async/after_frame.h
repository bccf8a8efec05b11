#pragma once

#include <functional>

class QObject;

// Runs the callback from the event loop once the layout and paint events that are already
// posted have been delivered ("after the current frame"); never when the context object is
// destroyed first. Results of a layout that change the views above it go through here.
void runAfterFrame(QObject *context, std::function<void()> callback);
