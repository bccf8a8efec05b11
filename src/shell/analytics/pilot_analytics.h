#pragma once

#include "common/async/task.h"

class CrashReportSink;

// Enables analytics collection; no event is ever logged.
Task<> initPilotAnalytics(CrashReportSink &sink);

// The desktop telemetry hook, called once at start-up; it does nothing.
Task<> initDesktopTelemetry();
