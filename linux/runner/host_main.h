#pragma once

#include "app_entry.h"

#include <functional>

// The host's whole life: decide whether this start runs the application or hands its links to
// the one that does, then own the application object, the window, the incoming links and the
// exit request, and run the event loop. start fills the host's window; non-zero fails the start.
int runHost(int argc, char **argv, const std::function<int(AppHost &host)> &start);
