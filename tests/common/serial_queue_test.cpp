/*
 * Drives a serial queue with two pieces of work whose ends the test controls. Each piece logs its
 * start, waits on a promise and logs its end; finishing the promise and then processing events
 * lets it go on. The first piece fails on purpose, and the queue is destroyed while both are
 * unfinished.
 */
#include "common/async/fire_and_forget.h"
#include "common/async/serial_queue.h"

#include "support/event_loop.h"

#include <QFuture>
#include <QPromise>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace {

// A piece of work that logs its start and ends when the test releases it.
struct HeldWork {
    std::shared_ptr<QPromise<void>> release = [] {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        return promise;
    }();

    std::function<Task<>()> work(QStringList &log, QString name, bool fails = false)
    {
        // The closure shares ownership of the promise but holds the log by reference, so the log
        // must outlive the work. The coroutine reads these captures from the closure, which has to
        // stay alive until the task ends.
        return [&log, name, fails, release = release]() -> Task<> {
            log << name + QStringLiteral(" starts");
            co_await release->future();
            log << name + QStringLiteral(" ends");
            if (fails)
                throw std::runtime_error("write failed");
        };
    }
};

TEST(SerialQueue, EachPieceStartsWhenThePreviousOneHasEndedInCallOrder)
{
    QStringList log;
    HeldWork first;
    HeldWork second;
    bool secondAnswered = false;
    QString firstFailure;
    // Outlives the queue's block: the coroutine reads its captures after the block has ended.
    const auto noteFailure = [&firstFailure](Task<> task) -> Task<> {
        try {
            co_await task;
        } catch (const std::runtime_error &error) {
            firstFailure = QString::fromUtf8(error.what());
        }
    };
    {
        SerialQueue queue;
        fireAndForget(noteFailure(queue.run(first.work(log, QStringLiteral("true"), true))));
        const auto waitForSecond = [&secondAnswered](Task<> task) -> Task<> {
            co_await task;
            secondAnswered = true;
        };
        fireAndForget(waitForSecond(queue.run(second.work(log, QStringLiteral("false")))));
        EXPECT_EQ(log, QStringList{"true starts"}) << "the second waits for the first";
    } // the queue goes with the dialog; its work does not
    // Released out of order on purpose: the second piece has not started, so finishing its promise
    // must add nothing to the log.
    second.release->finish();
    processPendingEvents();
    EXPECT_EQ(log, QStringList{"true starts"});

    // The second promise is already finished, so this one release brings the three remaining
    // lines: the first's end, then the second's start and end.
    first.release->finish();
    processPendingEvents();
    processPendingEvents();
    EXPECT_EQ(log, (QStringList{"true starts", "true ends", "false starts", "false ends"})) << "a failed piece does not stop the next";
    EXPECT_TRUE(secondAnswered);
    EXPECT_EQ(firstFailure, "write failed") << "a piece's failure reaches its caller";
}

} // namespace
