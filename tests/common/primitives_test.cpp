/*
 * Checks four helpers that share no state: JSON text is parsed and written back, ids are matched
 * against a pattern, log calls are caught by a sink, and exceptions are turned into text.
 */
#include "common/errors.h"
#include "common/json.h"
#include "common/log.h"
#include "common/uuid.h"

#include <QRegularExpression>
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(Json, KeepsKeyOrderAndTellsIntegersFromFloats)
{
    // The keys z, a, m are out of alphabetical order, so sorting them would change the text; 2.0
    // must keep its fraction, or the next read would take it for an integer.
    const Json value = parseJson(QStringLiteral(R"({"z":2,"a":2.0,"m":[1,"x"]})"));
    EXPECT_EQ(compactJson(value), QStringLiteral(R"({"z":2,"a":2.0,"m":[1,"x"]})"));
    EXPECT_TRUE(value["z"].is_number_integer());
    EXPECT_TRUE(value["a"].is_number_float());
}

TEST(Uuid, IsRandomVersion4)
{
    static const QRegularExpression v4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const QString a = newUuid();
    EXPECT_TRUE(v4.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, newUuid());
}

TEST(Log, LinesGoToTheirChannelsWithoutDecoration)
{
    // Declared outside the block because the sink's callback fills it by reference.
    std::vector<std::pair<LogChannel, QString>> lines;
    {
        ScopedLogSink sink([&](LogChannel channel, const QString &line) { lines.emplace_back(channel, line); });
        logDebug(QStringLiteral("Band bootstrap: 3 bands"));
        logDebugAndStderr(QStringLiteral("exit: database closed"));
    }
    // Two calls give three lines: the second call reports to the console first, then to standard
    // error, and the comparison holds that order too.
    const std::vector<std::pair<LogChannel, QString>> expected{
        {LogChannel::DebugConsole, QStringLiteral("Band bootstrap: 3 bands")},
        {LogChannel::DebugConsole, QStringLiteral("exit: database closed")},
        {LogChannel::StandardError, QStringLiteral("exit: database closed")}};
    EXPECT_EQ(lines, expected);
}

TEST(Errors, CarryTheirTexts)
{
    const UserFacingException userFacing(QStringLiteral("Title is too long (max 120 characters)."));
    EXPECT_EQ(userFacing.userMessage(), QStringLiteral("Title is too long (max 120 characters)."));
    EXPECT_EQ(describeException(std::make_exception_ptr(userFacing)), userFacing.userMessage());
    EXPECT_EQ(describeException(std::make_exception_ptr(ArgumentError(QStringLiteral("index 9 out of range")))),
              QStringLiteral("index 9 out of range"));
}
