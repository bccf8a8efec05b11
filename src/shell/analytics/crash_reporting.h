#pragma once

#include "common/async/task.h"
#include "settings/config/env_config.h"

#include <QString>
#include <exception>

class CrashReportSink;

// Crash reporting for one environment. The gate is open only in staging and production; while
// it is closed nothing reaches the sink. Failures never stop the application: each logs one line.
class CrashReporting {
public:
    CrashReporting(EnvConfig config, CrashReportSink &sink);
    ~CrashReporting();
    CrashReporting(const CrashReporting &) = delete;
    CrashReporting &operator=(const CrashReporting &) = delete;

    bool gateOpen() const;

    // Enables collection, sets "flavor", and installs the hook that reports uncaught exceptions.
    Task<> initCrashReporting();
    void updateSignedIn(bool signedIn);
    void recordNonFatalError(const std::exception_ptr &error, const QString &stack);

    // The report of an exception that escaped to the terminate handler; used by the hook.
    void recordFatal(const std::exception_ptr &error, const QString &stack);

private:
    EnvConfig m_config;
    CrashReportSink &m_sink;
};
