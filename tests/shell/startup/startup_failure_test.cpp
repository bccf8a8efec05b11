#include "common/errors.h"
#include "shell/startup/startup_failure.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(StartupFailure, MessagesBecomeOneLine)
{
    const StartupFailure failure = StartupFailure::from(
        QStringLiteral("/data/stagequire.sqlite"),
        std::make_exception_ptr(StateError(QStringLiteral("disk I/O error\r\n\tat open()  \n\n   at   migrate\t step 3"))),
        QStringLiteral("#0 open\n#1 migrate"), QStringLiteral("Theme initialization"));
    EXPECT_EQ(failure.message(), "disk I/O error at open() at migrate step 3");
    EXPECT_EQ(failure.summaryLine(), "Failed during Theme initialization: disk I/O error at open() at migrate step 3");
    EXPECT_EQ(failure.copyDetails(), "Failed during Theme initialization: disk I/O error at open() at migrate step 3\n"
                                     "Database: /data/stagequire.sqlite\n\n#0 open\n#1 migrate");
}

TEST(StartupFailure, OnlyTheScreenCutsLongMessages)
{
    const auto failureOf = [](int length) {
        return StartupFailure(QStringLiteral("startup"), QString(length, QLatin1Char('x')), QString(), kUnknownDatabasePath);
    };
    const QString prefix = QStringLiteral("Failed during startup: ");
    EXPECT_EQ(failureOf(200).summaryLine(), prefix + QString(200, QLatin1Char('x')));
    EXPECT_EQ(failureOf(201).summaryLine(), prefix + QString(199, QLatin1Char('x')) + QStringLiteral("…"));
    EXPECT_TRUE(failureOf(201).copyDetails().contains(QString(201, QLatin1Char('x'))));
}

TEST(StartupFailure, AFailureKeepsItsStepAndTakesTheResolvedPath)
{
    const StartupFailure inner(QStringLiteral("Video size initialization"), QStringLiteral("no store"), QString(),
                               kUnknownDatabasePath);
    const StartupFailure outer = StartupFailure::from(QStringLiteral("/db"), std::make_exception_ptr(inner), QString(),
                                                      kOutsideNamedStep);
    EXPECT_EQ(outer.step(), "Video size initialization");
    EXPECT_EQ(outer.databasePath(), "/db");
    EXPECT_EQ(StartupFailure::from(QStringLiteral("/db"), std::make_exception_ptr(UserFacingException(QStringLiteral("Disk full"))),
                                   QString(), kOutsideNamedStep)
                  .summaryLine(),
              "Failed during startup: Disk full");
}
