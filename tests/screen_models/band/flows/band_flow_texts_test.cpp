/*
 * Checks the sentences shown for a bad join code and for a failed join. Typed text goes through
 * extractJoinCode first and the validator second, the order the join prompt uses, so a pasted link
 * is judged by the code inside it.
 */
#include "screen_models/band/flows/band_flow_texts.h"

#include "band/join_api_exception.h"
#include "band_rules/join_links.h"
#include "common/errors.h"

#include <gtest/gtest.h>

TEST(BandFlowTextsTest, AJoinCodeIsSixLettersOrDigitsAndAPastedLinkGivesItsCode)
{
    const QString host = QStringLiteral("stagequire.example");
    struct Case {
        const char *typed;
        std::optional<const char *> problem;
    };
    // Length is checked apart from the characters used. "R2-T9B" has six characters, so it gets
    // past the length and fails on the hyphen. The last row ends in one non-ASCII letter written
    // as two UTF-8 bytes: it too counts six characters, and is refused because such a letter is
    // not allowed in a code.
    const Case cases[] = {
        {"r2wt9b", std::nullopt},
        {"  R2WT9B ", std::nullopt},
        {"https://stagequire.example/join/R2WT9B", std::nullopt},
        {"R2WT9", "The band code is 6 characters"},
        {"R2WT9BX", "The band code is 6 characters"},
        {"", "The band code is 6 characters"},
        {"R2-T9B", "The band code has only letters and digits"},
        {"R2WT9\xC3\x9C", "The band code has only letters and digits"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> problem = bandFlowTexts::joinCodeProblem(extractJoinCode(QString::fromUtf8(c.typed), host));
        EXPECT_EQ(problem, c.problem ? std::optional<QString>(QString::fromUtf8(*c.problem)) : std::nullopt);
    }
}

TEST(BandFlowTextsTest, AJoinFailureShowsTheServicesOwnSentenceOrTheSessionSentence)
{
    struct Case {
        const char *name;
        std::exception_ptr error;
        QString shown;
    };
    const JoinApiException refused(404, QStringLiteral("not_found"));
    // Two rows hold the same exception type, StateError, and differ in the message alone: "Not
    // signed in" gets the session sentence, "Busy" the general prefix.
    const Case cases[] = {
        {"refused", std::make_exception_ptr(refused), refused.message()},
        {"session", std::make_exception_ptr(StateError(QStringLiteral("Not signed in"))),
         QStringLiteral("Couldn't verify your session - sign out from the menu above, then try again.")},
        {"other state", std::make_exception_ptr(StateError(QStringLiteral("Busy"))), QStringLiteral("Join failed: Busy")},
        {"anything", std::make_exception_ptr(std::runtime_error("socket closed")), QStringLiteral("Join failed: socket closed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bandFlowTexts::joinFailureText(c.error), c.shown);
    }
    // The "refused" row compares the message with itself and would also pass if both were empty,
    // so this makes sure there is a sentence to show.
    EXPECT_FALSE(refused.message().isEmpty());
}
