/*
 * Follows a failed start from the exception to the screen. StartupFailure::from() joins an
 * exception with a database path, a stack text and a step name; the resulting object words the
 * summary line and the details, which the screen shows and copies. The screen reports the copying
 * through a message bar timed by a virtual clock.
 */
#include "common/errors.h"
#include "fakes/virtual_clock.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_message_bar.h"
#include "shell/startup/startup_failure.h"
#include "shell/startup/startup_failure_screen.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(StartupFailure, MessagesBecomeOneLine)
{
    const StartupFailure failure = StartupFailure::from(
        QStringLiteral("/data/stagequire.sqlite"),
        std::make_exception_ptr(StateError(QStringLiteral("disk I/O error\r\n\tat open()  \n\n   at   migrate\t step 3"))),
        QStringLiteral("#0 open\n#1 migrate"), QStringLiteral("Theme initialization"));
    // A run of spaces, tabs and line breaks shrinks to one space: "error\r\n\tat" becomes "error
    // at".
    EXPECT_EQ(failure.message(), "disk I/O error at open() at migrate step 3");
    EXPECT_EQ(failure.summaryLine(), "Failed during Theme initialization: disk I/O error at open() at migrate step 3");
    // The stack text keeps its line breaks and follows after an empty line.
    EXPECT_EQ(failure.copyDetails(), "Failed during Theme initialization: disk I/O error at open() at migrate step 3\n"
                                     "Database: /data/stagequire.sqlite\n\n#0 open\n#1 migrate");
}

TEST(StartupFailure, OnlyTheScreenCutsLongMessages)
{
    const auto failureOf = [](int length) {
        // The constructor takes step, message, stack and path, while from() takes path, exception,
        // stack and step.
        return StartupFailure(QStringLiteral("startup"), QString(length, QLatin1Char('x')), QString(), kUnknownDatabasePath);
    };
    const QString prefix = QStringLiteral("Failed during startup: ");
    EXPECT_EQ(failureOf(200).summaryLine(), prefix + QString(200, QLatin1Char('x')));
    // The limit of 200 counts the message without the prefix: 200 characters pass whole, 201
    // become 199 plus the ellipsis, which is 200 again.
    EXPECT_EQ(failureOf(201).summaryLine(), prefix + QString(199, QLatin1Char('x')) + QStringLiteral("…"));
    EXPECT_TRUE(failureOf(201).copyDetails().contains(QString(201, QLatin1Char('x'))));
}

TEST(StartupFailure, AFailureKeepsItsStepAndTakesTheResolvedPath)
{
    const StartupFailure inner(QStringLiteral("Video size initialization"), QStringLiteral("no store"), QString(),
                               kUnknownDatabasePath);
    // When the exception is itself a StartupFailure, its step wins over the one passed in, but its
    // unknown path gives way to "/db".
    const StartupFailure outer = StartupFailure::from(QStringLiteral("/db"), std::make_exception_ptr(inner), QString(),
                                                      kOutsideNamedStep);
    EXPECT_EQ(outer.step(), "Video size initialization");
    EXPECT_EQ(outer.databasePath(), "/db");
    // Any other exception takes the step passed in, and kOutsideNamedStep reads as "startup" in
    // the line.
    EXPECT_EQ(StartupFailure::from(QStringLiteral("/db"), std::make_exception_ptr(UserFacingException(QStringLiteral("Disk full"))),
                                   QString(), kOutsideNamedStep)
                  .summaryLine(),
              "Failed during startup: Disk full");
}

TEST(StartupFailureScreen, ShowsTheFailureAndCopiesItsDetailsWithAFourSecondMessage)
{
    VirtualClock clock;
    QWidget host;
    PageStack pages(&host);
    ShellMessageBar messages(clock, pages);
    StartupFailureScreen screen(StartupFailure(QStringLiteral("Theme initialization"), QStringLiteral("boom"),
                                               QStringLiteral("#0 main"), QStringLiteral("/data/stagequire.sqlite")),
                                messages);
    screen.resize(800, 600);
    screen.show();
    QStringList texts;
    // The labels are compared by text, so their names and order in the screen do not matter.
    for (const QLabel *label : screen.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Startup failed")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Failed during Theme initialization: boom")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Database: /data/stagequire.sqlite")));

    auto *copy = screen.findChild<QPushButton *>(QStringLiteral("copyDetails"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Copy details");
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Failed during Theme initialization: boom\nDatabase: /data/stagequire.sqlite\n\n#0 main");
    EXPECT_EQ(messages.currentText(), "Copied startup details");
    // Tests the edge of the four seconds: at 3999 ms the message still shows, and one millisecond
    // later it is gone.
    clock.advance(std::chrono::milliseconds(3999));
    EXPECT_EQ(messages.currentText(), "Copied startup details");
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(messages.currentText(), "");
}
