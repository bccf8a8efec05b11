/*
 * Turns each sink call into a message for the log functions and keeps no state; the enable calls
 * do nothing but log.
 */
#include "shell/analytics/logging_crash_report_sink.h"

#include "common/log.h"

void LoggingCrashReportSink::enableCrashCollection()
{
    logDebug(QStringLiteral("Crash reporting: collection enabled (kept on this machine)"));
}

void LoggingCrashReportSink::setCustomKey(const QString &key, const QString &value)
{
    logDebug(QStringLiteral("Crash reporting: key %1 = %2").arg(key, value));
}

void LoggingCrashReportSink::recordError(const QString &description, const QString &stack, bool fatal)
{
    // A single arg call fills all three markers in one pass, so a "%1" inside a description or
    // stack stays untouched.
    logDebugAndStderr(QStringLiteral("Crash reporting: %1 error %2\n%3")
                          .arg(fatal ? QStringLiteral("fatal") : QStringLiteral("non-fatal"), description, stack));
}

void LoggingCrashReportSink::enableAnalyticsCollection()
{
    logDebug(QStringLiteral("Pilot analytics: collection enabled (no events are logged)"));
}
