/*
 * Turns an exception thrown during startup into a StartupFailure with the step, a one-line
 * message, the stack and the database path, and formats that as a short line for the screen or as
 * full details to copy.
 */
#include "shell/startup/startup_failure.h"

#include "common/errors.h"
#include "common/log.h"
#include "data/db/data_directory.h"

#include <QRegularExpression>

namespace {

QString truncateForUi(const QString &text)
{
    constexpr int kLimit = 200;
    // A text of 201 characters becomes 199 and the ellipsis, 200 in all; one of exactly 200 stays
    // whole.
    return text.size() > kLimit ? text.left(kLimit - 1) + QStringLiteral("…") : text;
}

} // namespace

QString normaliseStartupMessage(const QString &text)
{
    QStringList pieces;
    for (const QString &piece : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    static const QRegularExpression spacesAndTabs(QStringLiteral("[ \\t]+"));
    return pieces.join(QLatin1Char(' ')).replace(spacesAndTabs, QStringLiteral(" ")).trimmed();
}

// The base is initialised before the members, so step and message are read for what() before they
// are moved.
StartupFailure::StartupFailure(QString step, QString message, QString stack, QString databasePath)
    : std::runtime_error(("Failed during " + step + ": " + message).toStdString()), m_step(std::move(step)),
      m_message(std::move(message)), m_stack(std::move(stack)), m_databasePath(std::move(databasePath))
{
}

StartupFailure StartupFailure::from(const QString &databasePath, const std::exception_ptr &error, const QString &stack,
                                    const QString &step)
{
    try {
        // Rethrowing is the way to learn the type. A StartupFailure keeps its own step, message
        // and stack, and the ones passed here are dropped.
        std::rethrow_exception(error);
    } catch (const StartupFailure &failure) {
        return failure.withDatabasePath(databasePath);
    } catch (...) {
    }
    return StartupFailure(step, normaliseStartupMessage(describeException(error)), stack, databasePath);
}

StartupFailure StartupFailure::withDatabasePath(const QString &databasePath) const
{
    return StartupFailure(m_step, m_message, m_stack, databasePath);
}

QString StartupFailure::summaryLine() const
{
    return QStringLiteral("Failed during ") + m_step + QStringLiteral(": ") + truncateForUi(m_message);
}

QString StartupFailure::copyDetails() const
{
    return QStringLiteral("Failed during ") + m_step + QStringLiteral(": ") + m_message + QStringLiteral("\nDatabase: ")
        + m_databasePath + QStringLiteral("\n\n") + m_stack;
}

Task<QString> resolveDatabasePathSafely(DataDirectory &dataDirectory)
{
    try {
        // Awaited inside the try, so a failure during the wait is caught too, not just one from
        // the call.
        co_return co_await dataDirectory.databasePath();
    } catch (...) {
        logDebug(QStringLiteral("Failed to resolve database path: ") + describeException(std::current_exception()));
        co_return kUndeterminedDatabasePath;
    }
}
