#pragma once

#include "shell/analytics/crash_report_sink.h"

// The local sink: every report becomes one log line.
class LoggingCrashReportSink final : public CrashReportSink {
public:
    void enableCrashCollection() override;
    void setCustomKey(const QString &key, const QString &value) override;
    void recordError(const QString &description, const QString &stack, bool fatal) override;
    void enableAnalyticsCollection() override;
};
