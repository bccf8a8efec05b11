/*
 * Splits the work in two: the signal handler only writes a byte to a pipe, and a notifier on the
 * read end calls m_stopped from the event loop, where ordinary code may run.
 */
#include "signal_bridge.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kStopSignals{SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

extern "C" void writeStopByte(int)
{
    // write may change errno under the code the signal interrupted, so it is put back.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalBridge::SignalBridge(std::function<void()> stopped) : m_stopped(std::move(stopped))
{
    // Non-blocking at both ends: a full pipe can't stall the handler, and the read loop ends once
    // the pipe is empty. If no pipe can be made, no handlers are installed.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char bytes[16];
        ssize_t count = 0;
        while ((count = ::read(g_pipe[0], bytes, sizeof(bytes))) > 0) {
            for (ssize_t i = 0; i < count; ++i)
                m_stopped();
        }
    });
    struct sigaction action {};
    action.sa_handler = writeStopByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

SignalBridge::~SignalBridge()
{
    // Default actions return before the pipe closes, so no handler writes to a closed descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
    // The notifier goes before the descriptor it watches.
    m_notifier.reset();
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
    }
    g_pipe[0] = g_pipe[1] = -1;
}
