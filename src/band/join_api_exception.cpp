/*
 * Builds the exception for a failed join service call and chooses its user text. The choice rests
 * on the error text alone; the status appears only in the fallback sentence.
 */
#include "band/join_api_exception.h"

namespace {

QString userTextFor(int statusCode, const QString &error)
{
    if (error == QLatin1String("invalid_code"))
        return QStringLiteral("That band code is not valid - check it and try again.");
    if (error == QLatin1String("rate_limited"))
        return QStringLiteral("Too many attempts - wait a few minutes and try again.");
    if (error == QLatin1String("timeout"))
        return QStringLiteral("Server didn't respond in time - check your connection and try again.");
    // Status 500 with error "unknown" reads "Server error (500: unknown)".
    return QStringLiteral("Server error (%1: %2)").arg(statusCode).arg(error);
}

} // namespace

// The base class is initialised first, so userTextFor reads error before it is moved into m_error.
JoinApiException::JoinApiException(int statusCode, QString error, std::optional<QString> reason, std::optional<QString> bandName)
    : UserFacingException(userTextFor(statusCode, error)), m_statusCode(statusCode), m_error(std::move(error)),
      m_reason(std::move(reason)), m_bandName(std::move(bandName))
{
}

QString JoinApiException::toString() const
{
    return QStringLiteral("JoinApiException(%1 %2)").arg(m_statusCode).arg(m_error);
}
