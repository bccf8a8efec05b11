#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A test program that stalls says where, and fails, instead of hanging until the test runner
// kills it without a word. Once a second a thread of its own looks at the steps the main thread
// waits on (support/watched_step.h); when the innermost one has not moved on for longer than it
// may, or the program nears its time limit, it prints those steps and the main thread's stack and
// ends the program with a failure. Silent while nothing stalls.
class TestWatchdog {
public:
    // Watches the calling thread; `limit` is the time the test runner gives the whole program.
    explicit TestWatchdog(std::optional<std::chrono::seconds> limit);
    ~TestWatchdog();
    TestWatchdog(const TestWatchdog &) = delete;
    TestWatchdog &operator=(const TestWatchdog &) = delete;

    // The test runner's limit for this program, as the build passes it on
    // (STAGEQUIRE_TEST_TIMEOUT_S); none when the program runs on its own.
    static std::optional<std::chrono::seconds> limitFromEnvironment();
    // Each test is a step of its own, so that a report names the test that stalled.
    static void watchEachTest();

private:
    void watch();
    // Why the program counts as stalled now; none while it does not.
    std::optional<std::string> stalled() const;
    [[noreturn]] void fail(const std::string &why) const;

    const std::chrono::steady_clock::time_point m_started;
    const std::optional<std::chrono::seconds> m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
