#pragma once

#include "support/emulators.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>
#include <unistd.h>

// A Firestore emulator of the test's own, on a loopback port of its own, which the test stops and
// starts again, empty, on the same port: a server that restarted and forgot every document. The
// run's shared emulator cannot serve, as other tests use it meanwhile. scripts/emulators.bash names
// the emulator's launcher in STAGEQUIRE_TEST_FIRESTORE_EMULATOR_LAUNCHER.
class OwnFirestoreEmulator {
public:
    // Java starts slowly on a loaded machine.
    static constexpr int kReadyCapMs = 180'000;

    static QString launcher() { return qEnvironmentVariable("STAGEQUIRE_TEST_FIRESTORE_EMULATOR_LAUNCHER"); }

    OwnFirestoreEmulator() = default;
    OwnFirestoreEmulator(const OwnFirestoreEmulator &) = delete;
    OwnFirestoreEmulator &operator=(const OwnFirestoreEmulator &) = delete;
    ~OwnFirestoreEmulator() { stop(); }

    // Starts it, on a free port the first time and on that port again later; whether it answers.
    bool start()
    {
        if (m_port == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            m_port = probe.serverPort();
        }
        m_output.clear();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // A session of its own, so that stopping it reaches the Java process its launcher starts.
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.start(launcher(), {QStringLiteral("start"), QStringLiteral("--host=127.0.0.1"), QStringLiteral("--port=%1").arg(m_port)});
        if (!m_process.waitForStarted())
            return false;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < kReadyCapMs && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            m_output += m_process.readAll();
            if (m_output.contains("Dev App Server is now running") && takesConnections())
                return true;
        }
        return false;
    }

    // Stops the emulator and every process its launcher started.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const qint64 group = m_process.processId();
        ::kill(-pid_t(group), SIGTERM);
        if (!m_process.waitForFinished(10'000)) {
            ::kill(-pid_t(group), SIGKILL);
            m_process.waitForFinished(10'000);
        }
        // The launcher may end before the Java process it started.
        for (int i = 0; i < 100 && ::kill(-pid_t(group), 0) == 0; ++i)
            ::usleep(100'000);
        ::kill(-pid_t(group), SIGKILL);
    }

    EmulatorAddress address() const { return EmulatorAddress{QStringLiteral("127.0.0.1"), m_port}; }
    // What it wrote, for a test that fails to start it.
    const QByteArray &output() const { return m_output; }

private:
    bool takesConnections() const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        return socket.waitForConnected(1'000);
    }

    QProcess m_process;
    int m_port = 0;
    QByteArray m_output;
};

// Ends the test unless an emulator of its own can be started: skipped, or failed where the
// emulators are required.
#define STAGEQUIRE_NEED_OWN_FIRESTORE_EMULATOR()                                                                                        \
    do {                                                                                                                               \
        if (OwnFirestoreEmulator::launcher().isEmpty()) {                                                                              \
            if (emulatorsRequired())                                                                                                   \
                GTEST_FAIL() << "no Firestore emulator launcher: STAGEQUIRE_TEST_FIRESTORE_EMULATOR_LAUNCHER is not set, and this "   \
                                "run requires it";                                                                                     \
            GTEST_SKIP() << "no Firestore emulator launcher: STAGEQUIRE_TEST_FIRESTORE_EMULATOR_LAUNCHER is not set "                  \
                            "(./scripts/test sets it)";                                                                                \
        }                                                                                                                              \
    } while (false)
