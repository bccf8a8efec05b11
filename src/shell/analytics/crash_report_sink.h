#pragma once

#include <QString>

// Where crash reports and analytics switches go. On Linux they stay on the machine: the
// implementation logs them; nothing is sent anywhere.
class CrashReportSink {
public:
    virtual ~CrashReportSink() = default;

    virtual void enableCrashCollection() = 0;
    virtual void setCustomKey(const QString &key, const QString &value) = 0;
    // The description is already scrubbed: a type name and, for coded errors, the code.
    virtual void recordError(const QString &description, const QString &stack, bool fatal) = 0;
    virtual void enableAnalyticsCollection() = 0;
};
