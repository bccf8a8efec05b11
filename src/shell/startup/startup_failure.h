#pragma once

#include "common/async/task.h"

#include <QString>
#include <exception>
#include <stdexcept>

class DataDirectory;

// A start-up that stopped: the step that failed, the error as one line, the stack (as far as the
// error carries one) and where the library database is.
class StartupFailure : public std::runtime_error {
public:
    StartupFailure(QString step, QString message, QString stack, QString databasePath);

    // Wraps any error; a StartupFailure keeps its own step.
    static StartupFailure from(const QString &databasePath, const std::exception_ptr &error, const QString &stack,
                               const QString &step);

    const QString &step() const { return m_step; }
    const QString &message() const { return m_message; }
    const QString &stack() const { return m_stack; }
    const QString &databasePath() const { return m_databasePath; }

    StartupFailure withDatabasePath(const QString &databasePath) const;

    // "Failed during <step>: <message>", the message cut to 200 characters for the screen.
    QString summaryLine() const;
    // The whole message, the database path and the stack, for the clipboard.
    QString copyDetails() const;

private:
    QString m_step;
    QString m_message;
    QString m_stack;
    QString m_databasePath;
};

// The error text as one line: line breaks and runs of spaces or tabs become single spaces.
QString normaliseStartupMessage(const QString &text);

inline const QString kUnknownDatabasePath = QStringLiteral("(unknown)");
inline const QString kUndeterminedDatabasePath = QStringLiteral("(database path could not be determined)");
inline const QString kOutsideNamedStep = QStringLiteral("startup");

// The library database path, or the placeholder text when it cannot be found (logged).
Task<QString> resolveDatabasePathSafely(DataDirectory &dataDirectory);
