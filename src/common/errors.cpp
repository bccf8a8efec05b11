/*
 * Stores each exception's text as UTF-8 for what(), and turns a caught exception of whatever type
 * back into text.
 */
#include "common/errors.h"

// The UTF-8 copy is a member because what() returns a pointer into it; it is built from
// m_userMessage, which must stay declared first.
UserFacingException::UserFacingException(QString userMessage)
    : m_userMessage(std::move(userMessage)), m_utf8(m_userMessage.toUtf8())
{
}

StateError::StateError(const QString &message) : std::logic_error(message.toStdString()) {}

ArgumentError::ArgumentError(const QString &message) : std::invalid_argument(message.toStdString()) {}

FormatError::FormatError(const QString &message) : std::invalid_argument(message.toStdString()) {}

TimeoutError::TimeoutError(const QString &operation)
    : std::runtime_error((operation + QStringLiteral(" timed out")).toStdString())
{
}

QString describeException(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("no error");
    try {
        // Rethrowing gives access to the type; UserFacingException must be caught before its base,
        // std::exception.
        std::rethrow_exception(error);
    } catch (const UserFacingException &e) {
        return e.userMessage();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
