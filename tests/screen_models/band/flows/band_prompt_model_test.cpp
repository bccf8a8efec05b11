/*
 * Submits values to a prompt model and checks the result it returns and the errors it leaves in
 * its state. A submission transforms and validates the first field, checks the name, and then
 * calls the asynchronous submit if the prompt has one. An empty result means the prompt stays
 * open, either with an error to show or because another submission is running. The tests replace
 * the service with a coroutine that records its calls or waits for the test's answer.
 */
#include "screen_models/band/flows/band_prompt_model.h"

#include "band_rules/join_links.h"
#include "common/async/completion.h"
#include "screen_models/band/flows/band_flow_texts.h"
#include "support/event_loop.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

namespace {

const QString kPromptHost = QStringLiteral("stagequire.example");

// The join prompt's description, over a submission that records its values and answers what the
// test says.
BandPrompt joinPrompt(QStringList *submitted, std::optional<QString> answer)
{
    BandPrompt prompt;
    prompt.firstTransform = [](const QString &typed) { return extractJoinCode(typed, kPromptHost); };
    prompt.validator = bandFlowTexts::joinCodeProblem;
    // The list is captured as a pointer, so it must outlive the model. Code and name are taken by
    // value, because a coroutine may go on after the caller's strings are gone. A nullopt answer
    // means success; a text is the refusal to show.
    prompt.asyncSubmit = [submitted, answer](QString code, QString name) -> Task<std::optional<QString>> {
        *submitted << code + QLatin1Char('/') + name;
        co_return answer;
    };
    return prompt;
}

} // namespace

TEST(BandPromptModelTest, AnEmptyBandNameAndAnEmptyOwnNameFailTogether)
{
    // This prompt has no asyncSubmit, so valid input is the result straight away.
    BandPrompt prompt;
    prompt.validator = bandFlowTexts::bandNameProblem;
    BandPromptModel model(prompt);
    // Blanks alone count as empty. Both fields are checked even though the first one fails, so the
    // user sees both problems at once.
    EXPECT_EQ(awaitTask(model.submit(QStringLiteral("   "), QStringLiteral(" "))), std::nullopt);
    EXPECT_EQ(model.state().value().firstError, QStringLiteral("Enter a band name"));
    EXPECT_EQ(model.state().value().nameError, QStringLiteral("Enter your name"));

    // Both values come back trimmed, and the errors of the attempt before are cleared.
    const std::optional<BandPromptResult> entered = awaitTask(model.submit(QStringLiteral(" Garage "), QStringLiteral(" Ana ")));
    EXPECT_EQ(entered, (BandPromptResult{QStringLiteral("Garage"), QStringLiteral("Ana")}));
    EXPECT_EQ(model.state().value(), BandPromptModel::State{});
}

TEST(BandPromptModelTest, APastedJoinLinkJoinsWithItsCodeAndAShortCodeNeverReachesTheService)
{
    QStringList submitted;
    BandPromptModel model(joinPrompt(&submitted, std::nullopt));
    // Five characters fail the validator, so the list of submitted values must stay empty.
    EXPECT_EQ(awaitTask(model.submit(QStringLiteral("R2WT9"), QStringLiteral("Ana"))), std::nullopt);
    EXPECT_EQ(model.state().value().firstError, QStringLiteral("The band code is 6 characters"));
    EXPECT_TRUE(submitted.isEmpty());

    // The transform runs before the validator: the spaces, the link around the code and the lower
    // case are gone by the time the code is checked and sent.
    const std::optional<BandPromptResult> joined =
        awaitTask(model.submit(QStringLiteral(" https://stagequire.example/join/r2wt9b "), QStringLiteral("Ana")));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->first, QStringLiteral("R2WT9B"));
    EXPECT_EQ(submitted, QStringList{QStringLiteral("R2WT9B/Ana")});
}

TEST(BandPromptModelTest, ARefusedJoinStaysOpenWithTheServicesTextUntilTheNextKeystroke)
{
    QStringList submitted;
    BandPromptModel model(joinPrompt(&submitted, QStringLiteral("That band code doesn't exist")));
    EXPECT_EQ(awaitTask(model.submit(QStringLiteral("R2WT9B"), QStringLiteral("Ana"))), std::nullopt);
    // The service's text lands in the first field's error, and submitting is false again, so the
    // user can try once more.
    EXPECT_EQ(model.state().value(), (BandPromptModel::State{QStringLiteral("That band code doesn't exist"), std::nullopt, false}));
    model.firstEdited();
    EXPECT_EQ(model.state().value(), BandPromptModel::State{});
}

TEST(BandPromptModelTest, OneSubmissionAtATime)
{
    // The test finishes this by hand, which keeps the first submission open for as long as it
    // needs.
    Completion<std::optional<QString>> answer;
    int submissions = 0;
    BandPrompt prompt;
    prompt.asyncSubmit = [&](QString, QString) -> Task<std::optional<QString>> {
        ++submissions;
        // The copy shares its result with `answer`: completing that one below resumes this wait.
        const Completion<std::optional<QString>> waiting = answer;
        co_return co_await waiting;
    };
    BandPromptModel model(prompt);
    // The task runs up to its first wait as soon as it is started, so submitting is already true
    // on the next line.
    StartedTask<std::optional<BandPromptResult>> first(model.submit(QStringLiteral("R2WT9B"), QStringLiteral("Ana")));
    EXPECT_TRUE(model.state().value().submitting);
    // The second call returns empty at once and never reaches the service, which the count of 1
    // confirms.
    EXPECT_EQ(awaitTask(model.submit(QStringLiteral("R2WT9B"), QStringLiteral("Ana"))), std::nullopt);
    EXPECT_EQ(submissions, 1);
    answer.complete(std::nullopt);
    ASSERT_TRUE(first.finish());
    // There are two layers of optional here: the outer one tells that the task ended with a value,
    // the inner one that the prompt was accepted.
    ASSERT_TRUE(first.value());
    EXPECT_TRUE(first.value()->has_value());
}
