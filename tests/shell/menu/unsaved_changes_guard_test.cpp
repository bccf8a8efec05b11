/*
 * Checks that UnsavedChangesGuard asks its bound confirmations one at a time, newest first, and
 * agrees to leave only if none refuses. Each confirmation waits on a promise that the test
 * resolves by hand, so a test can stop the guard in the middle of a question, change the bindings
 * and then let it go on by processing pending events.
 */
#include "shell/menu/unsaved_changes_guard.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QFuture>
#include <QPromise>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorofuture.h>

namespace {

// A confirmation that records when it is asked and answers when the test says.
struct PendingConfirmation {
    QString name;
    // Not owned: the confirmations of one test write to the same list, which gives the order of
    // asking across them.
    QStringList *asked;
    std::shared_ptr<QPromise<bool>> answer = std::make_shared<QPromise<bool>>();

    ConfirmLeave callback()
    {
        answer->start();
        // The name and both pointers are copied into the lambda, so the promise is shared: reply
        // on this object completes the future that the callback awaits.
        return [name = name, asked = asked, answer = answer](QWidget *) -> Task<bool> {
            *asked << name;
            co_return co_await answer->future();
        };
    }
    // Good for one answer, because finish ends the promise.
    void reply(bool value)
    {
        answer->addResult(value);
        answer->finish();
    }
};

struct Outcome {
    std::optional<bool> value;
};

// Stores the result when the task completes. Until then value stays unset, which tells an
// unanswered question from a refusal; the outcome must outlive the task.
Task<> record(Task<bool> task, Outcome *outcome)
{
    outcome->value = co_await task;
}

TEST(UnsavedChangesGuard, AsksNewestFirstAndStopsAtTheFirstRefusal)
{
    UnsavedChangesGuard guard;
    QStringList asked;
    PendingConfirmation older{QStringLiteral("older"), &asked};
    PendingConfirmation newer{QStringLiteral("newer"), &asked};
    guard.bind(older.callback());
    guard.bind(newer.callback());

    Outcome outcome;
    auto running = record(guard.confirmLeave(nullptr), &outcome);
    processPendingEvents();
    EXPECT_EQ(asked, QStringList{"newer"}) << "one at a time, newest first";
    newer.reply(false);
    processPendingEvents();
    EXPECT_EQ(outcome.value, false);
    EXPECT_EQ(asked, QStringList{"newer"}) << "the rest are not asked after a refusal";
}

TEST(UnsavedChangesGuard, SkipsAConfirmationUnboundMeanwhileAndAgreesWhenAllAgree)
{
    UnsavedChangesGuard guard;
    QStringList asked;
    PendingConfirmation first{QStringLiteral("first"), &asked};
    PendingConfirmation second{QStringLiteral("second"), &asked};
    PendingConfirmation third{QStringLiteral("third"), &asked};
    guard.bind(first.callback());
    const UnsavedChangesGuard::Registration secondRegistration = guard.bind(second.callback());
    guard.bind(third.callback());

    Outcome outcome;
    auto running = record(guard.confirmLeave(nullptr), &outcome);
    processPendingEvents();
    guard.unbind(secondRegistration); // its editor closed while the third was asking
    third.reply(true);
    processPendingEvents();
    first.reply(true);
    processPendingEvents();
    // The second was unbound while the third was still waiting, so the guard goes straight on to
    // the first.
    EXPECT_EQ(asked, (QStringList{"third", "first"}));
    EXPECT_EQ(outcome.value, true);
    // Asking removes no bindings: only the explicit unbind took the count from three to two.
    EXPECT_EQ(guard.size(), 2u);

    UnsavedChangesGuard empty;
    EXPECT_TRUE(awaitTask(empty.confirmLeave(nullptr))) << "nothing bound: free to leave";
}

} // namespace
