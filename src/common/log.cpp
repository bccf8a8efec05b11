/*
 * Sends every line through one replaceable sink, which ScopedLogSink swaps for its own lifetime.
 */
#include "common/log.h"

#include <QDebug>
#include <cstdio>

namespace {

void defaultSink(LogChannel channel, const QString &line)
{
    if (channel == LogChannel::DebugConsole) {
        qDebug().noquote() << line;
    } else {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

LogSink &currentSink()
{
    // Built on first use, so logging works even during static initialization.
    static LogSink sink = defaultSink;
    return sink;
}

} // namespace

void logDebug(const QString &line)
{
    currentSink()(LogChannel::DebugConsole, line);
}

void logDebugAndStderr(const QString &line)
{
    currentSink()(LogChannel::DebugConsole, line);
    currentSink()(LogChannel::StandardError, line);
}

// The old sink is saved before the body replaces it, so nested scopes must end in reverse order to
// restore the right one.
ScopedLogSink::ScopedLogSink(LogSink sink) : m_previous(std::move(currentSink()))
{
    currentSink() = std::move(sink);
}

ScopedLogSink::~ScopedLogSink()
{
    currentSink() = std::move(m_previous);
}
