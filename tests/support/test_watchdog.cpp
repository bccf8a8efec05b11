#include "support/test_watchdog.h"

#include "support/watched_step.h"

#include <QtGlobal>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

// Present in the sanitizer builds, where it prints the stack with files and lines.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

using namespace std::chrono_literals;

constexpr auto kLookEvery = 1s;
// The share of the runner's limit left when the program ends itself: room to print the stack
// and end on its own, though its clock started after the runner's (an X server started first)
// and a loaded machine prints slowly.
constexpr int kMarginPercentOfLimit = 15;
// How long the main thread has to print its own stack before the program ends all the same.
constexpr auto kStackWait = 10s;

constexpr int kStackSignal = SIGUSR2;
std::atomic<bool> g_stackPrinted{false};
pthread_t g_mainThread;

void writeError(const std::string &text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

// Runs on the main thread, wherever it stands.
void printOwnStack(int)
{
    if (__sanitizer_print_stack_trace != nullptr) {
        __sanitizer_print_stack_trace();
    } else {
        void *frames[128];
        ::backtrace_symbols_fd(frames, ::backtrace(frames, 128), STDERR_FILENO);
    }
    g_stackPrinted = true;
}

long long secondsOf(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration_cast<std::chrono::seconds>(span).count();
}

class EachTestAStep final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        m_step.emplace(std::string("the test ") + test.test_suite_name() + '.' + test.name(), kStepNeverStalls);
    }
    void OnTestEnd(const ::testing::TestInfo &) override { m_step.reset(); }

    std::optional<WatchedStep> m_step;
};

} // namespace

TestWatchdog::TestWatchdog(std::optional<std::chrono::seconds> limit) : m_started(std::chrono::steady_clock::now()), m_limit(limit)
{
    WatchedSteps::instance().watchThisThread();
    g_mainThread = ::pthread_self();
    struct sigaction action {};
    action.sa_handler = printOwnStack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(kStackSignal, &action, nullptr);
    // The first backtrace loads the unwinder, which a signal handler must not have to do.
    void *frame = nullptr;
    ::backtrace(&frame, 1);
    m_thread = std::thread([this] { watch(); });
}

TestWatchdog::~TestWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::optional<std::chrono::seconds> TestWatchdog::limitFromEnvironment()
{
    bool valid = false;
    const int seconds = qEnvironmentVariableIntValue("STAGEQUIRE_TEST_TIMEOUT_S", &valid);
    if (!valid || seconds <= 0)
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

void TestWatchdog::watchEachTest()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestAStep);
}

void TestWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, kLookEvery, [this] { return m_stopping; })) {
        if (const std::optional<std::string> why = stalled())
            fail(*why);
    }
}

std::optional<std::string> TestWatchdog::stalled() const
{
    const auto now = std::chrono::steady_clock::now();
    const std::vector<WatchedSteps::Step> steps = WatchedSteps::instance().open();
    if (!steps.empty()) {
        const WatchedSteps::Step &innermost = steps.back();
        if (innermost.stallsAfter != kStepNeverStalls && now - innermost.movedOn > innermost.stallsAfter)
            return "\"" + innermost.what + "\" has not moved on for " + std::to_string(secondsOf(now - innermost.movedOn))
                + " s (it counts as stalled after " + std::to_string(innermost.stallsAfter.count()) + " s)";
    }
    if (m_limit) {
        if (now - m_started > *m_limit * (100 - kMarginPercentOfLimit) / 100)
            return "the program has run " + std::to_string(secondsOf(now - m_started)) + " s of the " + std::to_string(m_limit->count())
                + " s the test runner gives it";
    }
    return std::nullopt;
}

void TestWatchdog::fail(const std::string &why) const
{
    const auto now = std::chrono::steady_clock::now();
    std::string report = "\nwatchdog: stalled: " + why + "\nwatchdog: the main thread waits on, outermost first:\n";
    const std::vector<WatchedSteps::Step> steps = WatchedSteps::instance().open();
    if (steps.empty())
        report += "watchdog:   nothing it named\n";
    for (const WatchedSteps::Step &step : steps)
        report += "watchdog:   " + step.what + " (for " + std::to_string(secondsOf(now - step.started)) + " s)\n";
    report += "watchdog: the main thread's stack:\n";
    writeError(report);
    ::pthread_kill(g_mainThread, kStackSignal);
    for (auto waited = 0ms; !g_stackPrinted && waited < kStackWait; waited += 100ms)
        std::this_thread::sleep_for(100ms);
    writeError("watchdog: the program ends here, failed, rather than wait for the test runner's limit\n");
    std::_Exit(EXIT_FAILURE);
}
