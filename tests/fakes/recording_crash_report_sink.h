/*
 * Crash reporting and analytics calls go into one list, so a test can also check their order, such
 * as collection being enabled before an error is recorded.
 */
#pragma once

#include "shell/analytics/crash_report_sink.h"

#include <QStringList>

// Keeps what crash reporting and analytics would have sent, as text lines.
class RecordingCrashReportSink final : public CrashReportSink {
public:
    QStringList calls;

    void enableCrashCollection() override { calls << QStringLiteral("enable"); }
    void setCustomKey(const QString &key, const QString &value) override { calls << key + QStringLiteral("=") + value; }
    void recordError(const QString &description, const QString &, bool fatal) override
    {
        // Only the severity and description are kept; the second argument is dropped.
        calls << (fatal ? QStringLiteral("fatal ") : QStringLiteral("non-fatal ")) + description;
    }
    void enableAnalyticsCollection() override { calls << QStringLiteral("analytics"); }
};
