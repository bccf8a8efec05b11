#pragma once

#include <QString>
#include <functional>

// Free-text log lines without levels or timestamps; callers put their component
// prefix ("Band bootstrap: ", "exit: ") at the start of the line.

// Writes one line to the debug console.
void logDebug(const QString &line);

// Writes one line to the debug console and to standard error.
void logDebugAndStderr(const QString &line);

// Where log lines go; tests replace it to read what was logged.
enum class LogChannel { DebugConsole, StandardError };
using LogSink = std::function<void(LogChannel, const QString &)>;

// Routes every log line to a sink for the life of this object, restoring the previous one after.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink &) = delete;
    ScopedLogSink &operator=(const ScopedLogSink &) = delete;

private:
    LogSink m_previous;
};
