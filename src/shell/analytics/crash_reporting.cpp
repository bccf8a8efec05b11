/*
 * Passes errors and session keys to the sink while the gate is open. Exceptions thrown by the sink
 * are caught and end as a debug line. initCrashReporting registers an instance for the
 * process-wide terminate hook, which reports through recordFatal, and the destructor withdraws
 * that instance.
 */
#include "shell/analytics/crash_reporting.h"

#include "common/errors.h"
#include "common/log.h"
#include "shell/analytics/crash_report_sink.h"
#include "shell/analytics/scrubbed_description.h"

#include <exception>

namespace {

// The reporter the terminate hook writes to; set once when the hooks are installed.
CrashReporting *g_hookReporter = nullptr;
// The handler found at installation; the hook hands over to it after reporting.
std::terminate_handler g_previousTerminate = nullptr;

void reportUncaughtAndTerminate()
{
    if (g_hookReporter != nullptr) {
        // std::terminate can run with no exception active, for example when a joinable std::thread
        // is destroyed; the pointer is then null and nothing is recorded.
        if (const std::exception_ptr error = std::current_exception())
            g_hookReporter->recordFatal(error, QString());
    }
    if (g_previousTerminate != nullptr)
        g_previousTerminate();
    // A terminate handler must not return, so this ends the process when there is no previous
    // handler or it came back.
    std::abort();
}

} // namespace

CrashReporting::CrashReporting(EnvConfig config, CrashReportSink &sink) : m_config(std::move(config)), m_sink(sink) {}

CrashReporting::~CrashReporting()
{
    // The hook would otherwise reach a destroyed reporter; another instance's registration is left
    // alone.
    if (g_hookReporter == this)
        g_hookReporter = nullptr;
}

bool CrashReporting::gateOpen() const
{
    return m_config.name == QLatin1String("stg") || m_config.name == QLatin1String("prod");
}

Task<> CrashReporting::initCrashReporting()
{
    if (!gateOpen())
        co_return;
    try {
        m_sink.enableCrashCollection();
        m_sink.setCustomKey(QStringLiteral("flavor"), m_config.name);
        if (g_hookReporter == nullptr) {
            // Registered before the handler goes in, so the hook finds its reporter from the
            // start.
            g_hookReporter = this;
            g_previousTerminate = std::set_terminate(reportUncaughtAndTerminate);
        }
    } catch (...) {
        logDebug(QStringLiteral("Crash reporting unavailable - continuing without it: ")
                 + describeException(std::current_exception()));
    }
}

void CrashReporting::updateSignedIn(bool signedIn)
{
    if (!gateOpen())
        return;
    try {
        m_sink.setCustomKey(QStringLiteral("signed_in"), signedIn ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (...) {
        logDebug(QStringLiteral("Crash reporting key update failed: ") + describeException(std::current_exception()));
    }
}

void CrashReporting::recordNonFatalError(const std::exception_ptr &error, const QString &stack)
{
    if (!gateOpen())
        return;
    try {
        // The description is built inside the try as well, since a coded error's errorCode may
        // throw.
        m_sink.recordError(scrubbedDescription(error), stack, false);
    } catch (...) {
        logDebug(QStringLiteral("Crash reporting record failed: ") + describeException(std::current_exception()));
    }
}

void CrashReporting::recordFatal(const std::exception_ptr &error, const QString &stack)
{
    if (!gateOpen())
        return;
    try {
        m_sink.recordError(scrubbedDescription(error), stack, true);
    } catch (...) {
        logDebug(QStringLiteral("Crash reporting record failed: ") + describeException(std::current_exception()));
    }
}
