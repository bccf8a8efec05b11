#include "common/async/fire_and_forget.h"
#include "common/async/worker.h"

#include <QSemaphore>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QSemaphore lastTestsEnded;
bool resumed = false;

// Lets the worker below finish only once every test of the program has run, so that its
// awaiting coroutine is still waiting when the tests end.
class ReleaseWhenTestsEnd : public ::testing::Environment {
public:
    void TearDown() override { lastTestsEnded.release(); }
};

[[maybe_unused]] ::testing::Environment *const releaseWhenTestsEnd = ::testing::AddGlobalTestEnvironment(new ReleaseWhenTestsEnd);

// Fails the program, as it ends, when that coroutine never took its worker's outcome: its frame
// would be left for the leak check to report.
struct ResumedBeforeTheEnd {
    ~ResumedBeforeTheEnd()
    {
        if (resumed)
            return;
        std::fputs("RunOnWorker: a coroutine still waited for its worker when the program ended\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
} resumedBeforeTheEnd;

} // namespace

// Work a test leaves in flight settles before the program ends.
TEST(RunOnWorker, RunStillInFlightWhenTheTestsEndSettlesBeforeTheProgramEnds)
{
    auto keep = []() -> Task<> {
        const int value = co_await runOnWorker([] {
            lastTestsEnded.acquire();
            return 7;
        });
        resumed = value == 7;
    };
    fireAndForget(keep());
    EXPECT_GT(workerRunsInFlight(), 0);
}
