/*
 * Asks the sink to enable analytics and carries on if that throws.
 */
#include "shell/analytics/pilot_analytics.h"

#include "common/errors.h"
#include "common/log.h"
#include "shell/analytics/crash_report_sink.h"

Task<> initPilotAnalytics(CrashReportSink &sink)
{
    try {
        sink.enableAnalyticsCollection();
    } catch (...) {
        logDebug(QStringLiteral("Pilot analytics unavailable - continuing without it: ")
                 + describeException(std::current_exception()));
    }
    co_return;
}

Task<> initDesktopTelemetry()
{
    // The co_return makes this a coroutine, so it yields a Task to await despite doing nothing.
    co_return;
}
