#pragma once

#include "ui/band/band_flows.h"

class QWidget;
struct AppScreenContext;

// Opens the Rodo Dad as a full-screen page over the session's band services, taking the pending
// join code of a link. Without the session's services (no start-up products) nothing opens.
void openBandScreen(const AppScreenContext &app, QWidget *context, BandFlowsFactory flows);
