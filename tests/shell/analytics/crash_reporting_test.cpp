#include "common/errors.h"
#include "common/log.h"
#include "fakes/recording_crash_report_sink.h"
#include "shell/analytics/coded_error.h"
#include "shell/analytics/crash_reporting.h"
#include "shell/analytics/pilot_analytics.h"
#include "shell/analytics/scrubbed_description.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class ChannelError : public std::runtime_error, public CodedError {
public:
    ChannelError() : std::runtime_error("secret user data in the message") {}
    QString errorCode() const override { return QStringLiteral("unavailable"); }
};

EnvConfig configNamed(const char *name)
{
    EnvConfig config;
    config.name = QString::fromLatin1(name);
    return config;
}

} // namespace

TEST(ScrubbedDescription, KeepsTheTypeAndCodeButNeverTheMessage)
{
    EXPECT_EQ(scrubbedDescription(std::make_exception_ptr(ChannelError())), "(anonymous namespace)::ChannelError(unavailable)");
    EXPECT_EQ(scrubbedDescription(std::make_exception_ptr(StateError(QStringLiteral("token abc123")))), "StateError");
    EXPECT_EQ(scrubbedDescription(std::make_exception_ptr(42)), "int");
}

TEST(CrashReporting, DevelopmentSendsNothing)
{
    RecordingCrashReportSink sink;
    CrashReporting reporting(configNamed("dev"), sink);
    awaitTask(reporting.initCrashReporting());
    reporting.updateSignedIn(true);
    reporting.recordNonFatalError(std::make_exception_ptr(StateError(QStringLiteral("x"))), QStringLiteral("stack"));
    EXPECT_FALSE(reporting.gateOpen());
    EXPECT_TRUE(sink.calls.isEmpty());
}

TEST(CrashReporting, StagingAndProductionRecordScrubbedReportsWithTheirKeys)
{
    for (const char *name : {"stg", "prod"}) {
        RecordingCrashReportSink sink;
        CrashReporting reporting(configNamed(name), sink);
        awaitTask(reporting.initCrashReporting());
        reporting.updateSignedIn(false);
        reporting.recordNonFatalError(std::make_exception_ptr(ChannelError()), QStringLiteral("stack"));
        EXPECT_EQ(sink.calls, (QStringList{QStringLiteral("enable"), QStringLiteral("flavor=") + QLatin1String(name),
                                           QStringLiteral("signed_in=false"),
                                           QStringLiteral("non-fatal (anonymous namespace)::ChannelError(unavailable)")}));
    }
}

TEST(CrashReporting, ASinkFailureIsLoggedAndSwallowed)
{
    struct Failing final : CrashReportSink {
        void enableCrashCollection() override { throw StateError(QStringLiteral("no service")); }
        void setCustomKey(const QString &, const QString &) override { throw StateError(QStringLiteral("no service")); }
        void recordError(const QString &, const QString &, bool) override { throw StateError(QStringLiteral("no service")); }
        void enableAnalyticsCollection() override { throw StateError(QStringLiteral("no service")); }
    } sink;
    QStringList lines;
    ScopedLogSink capture([&](LogChannel, const QString &line) { lines << line; });
    CrashReporting reporting(configNamed("prod"), sink);
    EXPECT_NO_THROW(awaitTask(reporting.initCrashReporting()));
    EXPECT_NO_THROW(reporting.updateSignedIn(true));
    EXPECT_NO_THROW(reporting.recordNonFatalError(std::make_exception_ptr(StateError(QStringLiteral("x"))), QString()));
    EXPECT_NO_THROW(awaitTask(initPilotAnalytics(sink)));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Crash reporting unavailable - continuing without it: "));
    EXPECT_TRUE(lines[1].startsWith("Crash reporting key update failed: "));
    EXPECT_TRUE(lines[2].startsWith("Crash reporting record failed: "));
    EXPECT_TRUE(lines[3].startsWith("Pilot analytics unavailable - continuing without it: "));
}
