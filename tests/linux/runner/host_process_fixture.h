#pragma once

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

inline constexpr int kStartMs = 20000;

// Host processes started with one user's private runtime, data and preference folders, shared by
// every process a test starts, and stopped after it.
struct HostProcessFixture : ::testing::Test {
    explicit HostProcessFixture(QString program) : program(std::move(program)) {}

    QString program;
    // Set for the processes started after, over the private folders and the offscreen display.
    QHash<QString, QString> environment;
    QTemporaryDir root;
    std::vector<std::unique_ptr<QProcess>> processes;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // A runtime folder as the session makes it: its user's alone.
        QDir(root.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(root.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(root.path()).mkpath(QStringLiteral("elsewhere"));
    }

    void TearDown() override
    {
        for (auto &process : processes) {
            process->kill();
            process->waitForFinished(kStartMs);
        }
    }

    QProcess &start(const QStringList &arguments, const QString &workingDirectory = QString())
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        variables.insert(QStringLiteral("STAGEQUIRE_DATA_DIR"), root.filePath(QStringLiteral("data")));
        // The preferences too, so a run never touches the user's own.
        variables.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            variables.insert(it.key(), it.value());
        process->setProcessEnvironment(variables);
        process->setWorkingDirectory(workingDirectory.isEmpty() ? root.path() : workingDirectory);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // The next line the probe printed, or an empty string when none came in time.
    static QString nextLine(QProcess &process)
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(kStartMs))
                return QString();
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    static QStringList lines(QProcess &process, int count)
    {
        QStringList read;
        while (read.size() < count) {
            const QString line = nextLine(process);
            if (line.isEmpty())
                break;
            read << line;
        }
        return read;
    }

    static bool exitsWith(QProcess &process, int code)
    {
        return process.waitForFinished(kStartMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == code;
    }

    QString socketFolder() const { return root.filePath(QStringLiteral("run/stagequire")); }
    // The running instance's socket, once it listens.
    QString socketPath() const
    {
        const QStringList sockets = QDir(socketFolder()).entryList({QStringLiteral("*.sock")}, QDir::System);
        return sockets.size() == 1 ? QDir(socketFolder()).filePath(sockets.first()) : QString();
    }
};

